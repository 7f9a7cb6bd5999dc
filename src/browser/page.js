// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of the web page it runs in, beyond Qt's own canvas
// (page.cpp calls these): the canvas fitted to the page, touch as the mouse,
// the page's own keys, the end of the program and the first frame. Linked
// into the program's .js ahead of the program, so that `Module` is this
// program's instance.
(function () {
  "use strict";

  // Qt's canvas: the first of the elements the loader gave the module (a
  // canvas, or a container Qt put its canvas in). The one place that finds
  // it, for this file and mirror.js.
  function canvas() {
    var containers = Module["qtContainerElements"] || Module["qtCanvasElements"];
    var given = containers && containers[0];
    if (given && given.tagName !== "CANVAS")
      given = given.querySelector("canvas");
    return given || document.getElementById("qtcanvas") || Module["canvas"] || document.querySelector("canvas");
  }

  // The canvas drawn scaled to the page (page.h): either a desktop of
  // needed pixels fitted into the room the page gives it (scaled down where
  // the room is smaller, never up), or at a scale the program chose. Qt's
  // screen is the room divided by the scale, in the desktop's own pixels;
  // the canvas's qtCssScale tells Qt the scale, so that it renders the
  // pixels the page shows, no more (but never below a ratio of 1). Returns
  // the scale.
  function fitCanvas(neededWidth, neededHeight, fixedScale) {
    var screen = canvas();
    if (!screen)
      return 1;
    if (!screen.schoolmathFit) {
      var style = screen.style;
      var own = [style.width, style.height, style.transform, style.transformOrigin];
      var measure = Element.prototype.getBoundingClientRect;
      screen.schoolmathScale = 1;
      screen.schoolmathLift = 0;
      screen.schoolmathRoom = [window.innerWidth, window.innerHeight];
      screen.schoolmathFit = function () {
        style.width = own[0];
        style.height = own[1];
        style.transform = own[2];
        style.transformOrigin = own[3];
        var room = measure.call(screen);
        var width = room.width || window.innerWidth;
        var height = room.height || window.innerHeight;
        screen.schoolmathRoom = [width, height];
        var scale = screen.schoolmathFixed > 0 ? screen.schoolmathFixed
            : Math.min(1, width / screen.schoolmathNeeded[0], height / screen.schoolmathNeeded[1]);
        screen.schoolmathScale = scale;
        // Qt 6.4's title bars lose their buttons and are drawn too large
        // below a pixel ratio of 1: where the device's ratio times the
        // scale would be smaller, Qt renders the desktop's own pixels.
        screen.qtCssScale = Math.max(scale, 1 / (window.devicePixelRatio || 1));
        var lift = screen.schoolmathLift || 0;
        if (scale !== 1 || lift) {
          style.width = width / scale + "px";
          style.height = height / scale + "px";
          style.transformOrigin = "0 0";
          style.transform = (lift ? "translate(0px, " + -lift + "px) " : "") + "scale(" + scale + ")";
        }
      };
      // Qt takes the canvas's size from its bounding rectangle, which the
      // scaling changes: Qt is given the unscaled one, its desktop, fitted to
      // the page as it is now (Qt may ask on a resize of the page before the
      // page's own listener below has run).
      screen.getBoundingClientRect = function () {
        screen.schoolmathFit();
        var box = measure.call(this);
        return new DOMRect(box.left, box.top + (this.schoolmathLift || 0), box.width / this.schoolmathScale,
                           box.height / this.schoolmathScale);
      };
      window.addEventListener("resize", function () {
        if (Module["qtResizeAllScreens"])
          Module["qtResizeAllScreens"](null);
      });
      keepFocusedBoxInView(screen);
    }
    screen.schoolmathNeeded = [neededWidth, neededHeight];
    screen.schoolmathFixed = fixedScale > 0 ? fixedScale : 0;
    screen.schoolmathFit();
    if (Module["qtResizeAllScreens"])
      Module["qtResizeAllScreens"](null);
    return screen.schoolmathScale;
  }

  // The room the page gives the canvas, in CSS pixels, and whether its
  // pointer is a coarse one (a finger): [width, height, coarse].
  function pageRoom() {
    var screen = canvas();
    if (screen && screen.schoolmathFit)
      screen.schoolmathFit();
    var room = screen && screen.schoolmathRoom ? screen.schoolmathRoom : [window.innerWidth, window.innerHeight];
    var coarse = typeof window.matchMedia === "function" && window.matchMedia("(pointer: coarse)").matches;
    return [room[0], room[1], coarse ? 1 : 0];
  }

  // Where an on-screen keyboard covers the lower part of the page (the
  // visual viewport is then lower than the page), the canvas is lifted so
  // that the box that has the focus stands above it; when the keyboard
  // goes, it comes down again. The lift is the canvas's CSS alone: Qt's
  // pointer positions are the canvas's own and do not change.
  function keepFocusedBoxInView(screen) {
    var viewport = window.visualViewport;
    if (!viewport)
      return;
    var margin = 8;
    function focusedBox() {
      var mirror = Module["schoolmathMirror"];
      var tree = mirror && mirror.tree;
      if (!tree || !tree.focus || tree.focus.indexOf("/") < 0)
        return null;
      var windowId = tree.focus.split("/")[0];
      var found = null;
      (tree.windows || []).forEach(function (window) {
        if (window.id !== windowId)
          return;
        (window.controls || []).forEach(function (control) {
          if (control.id === tree.focus && control.kind === "textbox")
            found = [window.place[0] + control.place[0], window.place[1] + control.place[1],
                     control.place[2], control.place[3]];
        });
      });
      return found;
    }
    function lift() {
      var before = screen.schoolmathLift || 0;
      var wanted = 0;
      var box = focusedBox();
      // Zoomed in, the visual viewport is smaller too: the pupil moves it.
      var covered = viewport.scale < 1.01 && viewport.offsetTop + viewport.height < window.innerHeight - 1;
      if (box && covered) {
        var scale = screen.schoolmathScale || 1;
        var top = Element.prototype.getBoundingClientRect.call(screen).top + before;
        var boxTop = top + box[1] * scale;
        var boxBottom = boxTop + box[3] * scale;
        var visibleBottom = viewport.offsetTop + viewport.height;
        if (boxBottom + margin > visibleBottom)
          wanted = Math.min(boxBottom + margin - visibleBottom, Math.max(0, boxTop - viewport.offsetTop - margin));
      }
      if (Math.abs(wanted - before) < 0.5)
        return;
      screen.schoolmathLift = wanted;
      screen.schoolmathFit();
      var mirror = Module["schoolmathMirror"];
      if (mirror && typeof mirror.lay === "function")
        mirror.lay();
    }
    viewport.addEventListener("resize", lift);
    viewport.addEventListener("scroll", lift);
    document.addEventListener("focusin", function () { setTimeout(lift, 0); }, true);
    screen.schoolmathKeepInView = lift;
  }

  // Qt 6.4 takes only the mouse's pointer events for its windows' frames and
  // controls; a touch goes another way, to the controls alone. One finger or
  // a pen on the canvas acts as the mouse: each of its pointer events is
  // taken before Qt sees it and sent again as the mouse's (and its default,
  // the browser's emulated mouse events, is prevented). Two fingers are the
  // browser's: the canvas lets them pinch to zoom the page (touch-action),
  // and once a second finger is down, the first finger's press is taken back
  // and nothing of that touch reaches Qt until every finger is up. Touch
  // events themselves are kept from Qt, their default left to the browser.
  // A tap that follows a tap within Qt's double click interval and a
  // finger's breadth away lands on the first tap's place, so that Qt, which
  // asks five pixels of a mouse, sees a double click; and the program is
  // told of it (the module's function secondTap) before its press: the
  // interval is measured here between the times the browser gave the taps,
  // where Qt measures it between the times it handles them, later than the
  // finger's by as long as the page was busy with the first.
  function touchAsMouse(doubleClickMs, breadth, takeBack, secondTap) {
    var screen = canvas();
    if (!screen || screen.schoolmathTouch)
      return;
    screen.schoolmathTouch = true;
    var style = screen.style;
    style.touchAction = "pinch-zoom";
    style.webkitUserSelect = style.userSelect = "none";
    style.webkitTouchCallout = "none";
    style.webkitTapHighlightColor = "transparent";
    var lastTap = null;
    var down = {};       // the fingers and pens on the canvas, by pointer id
    var mouse = null;    // the one acting as the mouse: its id, where it went down, its shift
    // One of the mouse's pointer events, at (x, y) of the page, as the finger
    // acting as the mouse gives it.
    function send(type, x, y, event) {
      screen.dispatchEvent(new PointerEvent(type, {
        bubbles: true, cancelable: true, composed: true,
        pointerId: mouse.pointerId, pointerType: "mouse", isPrimary: true,
        clientX: x, clientY: y, screenX: x + event.screenX - event.clientX, screenY: y + event.screenY - event.clientY,
        button: type === "pointermove" ? -1 : 0, buttons: type === "pointerup" ? 0 : 1,
        altKey: event.altKey, ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, metaKey: event.metaKey
      }));
    }
    // The press taken back without a click: the pointer goes back to where
    // it went down (a window dragged by its title bar or border returns to
    // its place), the program has the control pressed let go of it (the
    // module's function takeBack), and the release comes far beyond the
    // canvas, where Qt ends what its frames began and reaches no control.
    function cancel(event) {
      send("pointermove", mouse.x, mouse.y, event);
      if (Module[takeBack])
        Module[takeBack]();
      var box = Element.prototype.getBoundingClientRect.call(screen);
      send("pointerup", box.left - 10000, box.top - 10000, event);
      mouse = null;
    }
    function resend(event) {
      if (event.target !== screen || event.pointerType === "mouse")
        return;
      event.stopImmediatePropagation();
      event.preventDefault();
      var ours = mouse && mouse.pointerId === event.pointerId;
      var x = event.clientX + (ours ? mouse.by[0] : 0);
      var y = event.clientY + (ours ? mouse.by[1] : 0);
      switch (event.type) {
      case "pointerdown":
        down[event.pointerId] = true;
        if (Object.keys(down).length > 1) {
          if (mouse)
            cancel(event);
          return;
        }
        var near = lastTap && event.timeStamp - lastTap.time < doubleClickMs
                   && Math.hypot(event.clientX - lastTap.x, event.clientY - lastTap.y) < breadth;
        var by = near ? [lastTap.x - event.clientX, lastTap.y - event.clientY] : [0, 0];
        mouse = {pointerId: event.pointerId, x: event.clientX + by[0], y: event.clientY + by[1], by: by};
        if (near && Module[secondTap])
          Module[secondTap]();
        send("pointerdown", mouse.x, mouse.y, event);
        return;
      case "pointermove":
        if (ours)
          send("pointermove", x, y, event);
        return;
      default:  // pointerup, pointercancel
        delete down[event.pointerId];
        if (!ours)
          return;
        if (event.type === "pointercancel") {
          cancel(event);
          return;
        }
        send("pointerup", x, y, event);
        lastTap = {time: event.timeStamp, x: x, y: y};
        mouse = null;
        return;
      }
    }
    function keep(event) {
      if (event.target !== screen)
        return;
      event.stopImmediatePropagation();
      // The last finger up: whatever pointer event went astray, the next
      // touch starts afresh.
      if (event.touches.length === 0 && (event.type === "touchend" || event.type === "touchcancel"))
        down = {};
    }
    ["pointerdown", "pointermove", "pointerup", "pointercancel"].forEach(function (type) {
      window.addEventListener(type, resend, true);
    });
    ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function (type) {
      window.addEventListener(type, keep, {capture: true, passive: true});
    });
  }

  // The page's keys (page.h's PageKey: 1 the next window, 2 the one before,
  // 3 close), handed to the module's function `pressed`. Keys are read by
  // where they lie (event.code), so that they hold with a Russian layout
  // too. Their key-up is kept from Qt as well.
  function listenForPageKeys(pressed) {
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
    window.addEventListener("keydown", function (event) {
      var key = which(event);
      if (!key)
        return;
      event.stopImmediatePropagation();
      event.preventDefault();
      if (key !== 3 || !event.repeat)
        Module[pressed](key);
    }, true);
    window.addEventListener("keyup", function (event) {
      if (which(event)) {
        event.stopImmediatePropagation();
        event.preventDefault();
      }
    }, true);
  }

  // What the page does there is its own: a fault of its stays in the page.
  function tellEnded() {
    if (typeof window.schoolmathEnded !== "function")
      return;
    try {
      window.schoolmathEnded();
    } catch (fault) {
      console.error(fault);
    }
  }

  // A window's paint runs inside the animation frame that composes the
  // canvas, and the composition follows it there: the mark is set once that
  // frame's task is done.
  function markAfterComposition() {
    Promise.resolve().then(function () {
      performance.mark("schoolmath-first-frame");
    });
  }

  Module["schoolmathPage"] = {
    canvas: canvas,
    fitCanvas: fitCanvas,
    pageRoom: pageRoom,
    touchAsMouse: touchAsMouse,
    listenForPageKeys: listenForPageKeys,
    tellEnded: tellEnded,
    markAfterComposition: markAfterComposition
  };
})();
