// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/browser_page.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <emscripten.h>
#include <emscripten/bind.h>

// The JavaScript below runs inside the module: `Module` is this program's
// instance, and Qt's canvas is the first of the elements the loader gave it
// (a canvas, or a container Qt put its canvas in).

namespace {

EM_JS(double, schoolmath_fit_canvas, (int neededWidth, int neededHeight), {
    var given = Module["qtContainerElements"] && Module["qtContainerElements"][0];
    var canvas = given && given.tagName !== "CANVAS" ? given.querySelector("canvas") : given;
    if (!canvas)
        return 1;
    if (!canvas.schoolmathFit) {
        var style = canvas.style;
        var own = [style.width, style.height, style.transform, style.transformOrigin];
        var measure = Element.prototype.getBoundingClientRect;
        canvas.schoolmathScale = 1;
        canvas.schoolmathFit = function() {
            style.width = own[0];
            style.height = own[1];
            style.transform = own[2];
            style.transformOrigin = own[3];
            var room = measure.call(canvas);
            var width = room.width || window.innerWidth;
            var height = room.height || window.innerHeight;
            var scale = Math.min(1, width / canvas.schoolmathNeeded[0], height / canvas.schoolmathNeeded[1]);
            canvas.schoolmathScale = scale;
            if (scale < 1) {
                style.width = width / scale + "px";
                style.height = height / scale + "px";
                style.transformOrigin = "0 0";
                style.transform = "scale(" + scale + ")";
            }
        };
        // Qt takes the canvas's size from its bounding rectangle, which the
        // scaling shrinks: Qt is given the unscaled one, its desktop, fitted
        // to the page as it is now (Qt may ask on a resize of the page
        // before the page's own listener below has run).
        canvas.getBoundingClientRect = function() {
            canvas.schoolmathFit();
            var box = measure.call(this);
            return new DOMRect(box.left, box.top, box.width / this.schoolmathScale,
                               box.height / this.schoolmathScale);
        };
        window.addEventListener("resize", function() {
            if (Module["qtResizeAllScreens"])
                Module["qtResizeAllScreens"](null);
        });
    }
    canvas.schoolmathNeeded = [neededWidth, neededHeight];
    canvas.schoolmathFit();
    if (Module["qtResizeAllScreens"])
        Module["qtResizeAllScreens"](null);
    return canvas.schoolmathScale;
});

EM_JS(double, schoolmath_canvas_scale, (), {
    var given = Module["qtContainerElements"] && Module["qtContainerElements"][0];
    var canvas = given && given.tagName !== "CANVAS" ? given.querySelector("canvas") : given;
    return canvas && canvas.schoolmathScale ? canvas.schoolmathScale : 1;
});

// Qt 6.4 takes only the mouse's pointer events for its windows' frames and
// controls; a touch goes another way, to the controls alone. Each pointer
// event of a finger or pen on the canvas is taken before Qt sees it and sent
// again as the mouse's, and the touch events themselves are kept from Qt
// (their default, the browser's panning and zooming and its emulated mouse
// events, is prevented too). A tap that follows a tap within Qt's double
// click interval and a finger's breadth away lands on the first tap's place,
// so that Qt, which asks five pixels of a mouse, sees a double click.
EM_JS(void, schoolmath_touch_as_mouse, (int doubleClickMs, int breadth), {
    var given = Module["qtContainerElements"] && Module["qtContainerElements"][0];
    var canvas = given && given.tagName !== "CANVAS" ? given.querySelector("canvas") : given;
    if (!canvas || canvas.schoolmathTouch)
        return;
    canvas.schoolmathTouch = true;
    canvas.style.touchAction = "none";
    var lastTap = null;
    var shift = {};
    function resend(event) {
        if (event.target !== canvas || event.pointerType === "mouse")
            return;
        event.stopImmediatePropagation();
        event.preventDefault();
        var type = event.type === "pointercancel" ? "pointerup" : event.type;
        var x = event.clientX;
        var y = event.clientY;
        if (type === "pointerdown") {
            var near = lastTap && event.timeStamp - lastTap.time < doubleClickMs
                       && Math.hypot(x - lastTap.x, y - lastTap.y) < breadth;
            shift[event.pointerId] = near ? [lastTap.x - x, lastTap.y - y] : [0, 0];
        }
        var by = shift[event.pointerId] || [0, 0];
        x += by[0];
        y += by[1];
        if (type === "pointerup") {
            lastTap = {time: event.timeStamp, x: x, y: y};
            delete shift[event.pointerId];
        }
        canvas.dispatchEvent(new PointerEvent(type, {
            bubbles: true, cancelable: true, composed: true,
            pointerId: event.pointerId, pointerType: "mouse", isPrimary: event.isPrimary,
            clientX: x, clientY: y, screenX: event.screenX + by[0], screenY: event.screenY + by[1],
            button: type === "pointermove" ? -1 : 0, buttons: type === "pointerup" ? 0 : 1,
            altKey: event.altKey, ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, metaKey: event.metaKey
        }));
    }
    function keep(event) {
        if (event.target !== canvas)
            return;
        event.stopImmediatePropagation();
        if (event.cancelable)
            event.preventDefault();
    }
    ["pointerdown", "pointermove", "pointerup", "pointercancel"].forEach(function(type) {
        window.addEventListener(type, resend, true);
    });
    ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function(type) {
        window.addEventListener(type, keep, {capture: true, passive: false});
    });
});

// Keys are read by where they lie (event.code), so that they hold with a
// Russian layout too. Their key-up is kept from Qt as well.
EM_JS(void, schoolmath_listen_for_page_keys, (), {
    if (window.schoolmathPageKeys)
        return;
    window.schoolmathPageKeys = true;
    function which(event) {
        if (!event.altKey || event.ctrlKey || event.metaKey)
            return 0;
        if (event.code === "KeyN")
            return event.shiftKey ? 2 : 1;
        if (event.code === "KeyX" && !event.shiftKey)
            return 3;
        return 0;
    }
    window.addEventListener("keydown", function(event) {
        var key = which(event);
        if (!key)
            return;
        event.stopImmediatePropagation();
        event.preventDefault();
        if (key !== 3 || !event.repeat)
            Module["schoolmathPageKey"](key);
    }, true);
    window.addEventListener("keyup", function(event) {
        if (which(event)) {
            event.stopImmediatePropagation();
            event.preventDefault();
        }
    }, true);
});

// What the page does there is its own: a fault of its stays in the page.
EM_JS(void, schoolmath_tell_ended, (), {
    if (typeof window.schoolmathEnded !== "function")
        return;
    try {
        window.schoolmathEnded();
    } catch (fault) {
        console.error(fault);
    }
});

// A window's paint runs inside the animation frame that composes the canvas,
// and the composition follows it there: the mark is set once that frame's
// task is done.
EM_JS(void, schoolmath_mark_after_composition, (), {
    Promise.resolve().then(function() {
        performance.mark("schoolmath-first-frame");
    });
});

void pageKey(int key)
{
    shell::pageKeyPressed(static_cast<shell::PageKey>(key));
}

class FirstFrameMark : public QObject {
public:
    explicit FirstFrameMark(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            schoolmath_mark_after_composition();
            deleteLater();
        }
        return false;
    }
};

}  // namespace

EMSCRIPTEN_BINDINGS(schoolmath_page)
{
    emscripten::function("schoolmathPageKey", &pageKey);
}

namespace shell {

double fitCanvasTo(QSize needed)
{
    return schoolmath_fit_canvas(needed.width(), needed.height());
}

double canvasScale()
{
    return schoolmath_canvas_scale();
}

void touchActsAsMouse(int doubleClickMs, int breadth)
{
    schoolmath_touch_as_mouse(doubleClickMs, breadth);
}

void listenForPageKeys()
{
    schoolmath_listen_for_page_keys();
}

void tellPageProgramEnded()
{
    schoolmath_tell_ended();
}

void markFirstFrame(QWidget& window)
{
    new FirstFrameMark(window);
}

}  // namespace shell
