// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/page.h"

#include "shell/registry.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <emscripten.h>
#include <emscripten/bind.h>

#include <utility>

// The functions themselves are page.js's, which the program's .js carries.

namespace {

EM_JS(double, schoolmath_fit_canvas, (int neededWidth, int neededHeight, double scale), {
    return Module["schoolmathPage"].fitCanvas(neededWidth, neededHeight, scale);
});

// The page's room: width and height, and 1 for a coarse pointer, into `out`.
EM_JS(void, schoolmath_page_room, (double* out), {
    var room = Module["schoolmathPage"].pageRoom();
    HEAPF64[(out >> 3)] = room[0];
    HEAPF64[(out >> 3) + 1] = room[1];
    HEAPF64[(out >> 3) + 2] = room[2];
});

EM_JS(void, schoolmath_touch_as_mouse, (int doubleClickMs, int breadth), {
    Module["schoolmathPage"].touchAsMouse(doubleClickMs, breadth, "schoolmathTakeBackPress", "schoolmathSecondTap");
});

EM_JS(void, schoolmath_listen_for_page_keys, (), {
    Module["schoolmathPage"].listenForPageKeys("schoolmathPageKey");
});

EM_JS(void, schoolmath_tell_ended, (), {
    Module["schoolmathPage"].tellEnded();
});

EM_JS(void, schoolmath_mark_after_composition, (), {
    Module["schoolmathPage"].markAfterComposition();
});

// The page's keys reach the listener that lives among the registry's objects, if any.
void pageKey(int key)
{
    if (auto* listener = shell::Registry::instance().findChild<browser::PageKeyListener*>())
        listener->keyPressed(static_cast<browser::PageKey>(key));
}

// A finger's second tap of a double tap, as the page tells it by the times
// the browser gave the taps: Qt tells a double click by the times it handles
// the presses, and where the page was busy with the first tap (painting the
// canvas anew, a slow device) the second comes to it later than the
// interval, and the double tap was two clicks. A press the page says is the
// second tap and that Qt took as a single one gets its double click before
// its release, as the window would have had it from Qt.
class DoubleTaps : public QObject {
public:
    explicit DoubleTaps(QObject& owner) : QObject(&owner) { qApp->installEventFilter(this); }

    void secondTapComing() { secondTap_ = true; }
    void forget() { owed_ = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            owed_ = secondTap_ ? static_cast<QWindow*>(watched) : nullptr;
            secondTap_ = false;
            break;
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonDblClick:
            owed_ = nullptr;
            secondTap_ = false;
            break;
        case QEvent::MouseButtonRelease:
            if (owed_ && watched == owed_) {
                owed_ = nullptr;
                auto* release = static_cast<QMouseEvent*>(event);
                QMouseEvent doubleClick(QEvent::MouseButtonDblClick, release->position(), release->scenePosition(),
                                        release->globalPosition(), release->button(),
                                        release->buttons() | release->button(), release->modifiers(),
                                        release->pointingDevice());
                doubleClick.setTimestamp(release->timestamp());
                QCoreApplication::sendEvent(watched, &doubleClick);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool secondTap_ = false;
    QPointer<QWindow> owed_;
};

QPointer<DoubleTaps> doubleTaps;

void secondTap()
{
    if (doubleTaps)
        doubleTaps->secondTapComing();
}

// A finger's press taken back (page.js, when a second finger makes the touch
// a pinch; the pointer is back where it went down): the window under it gets
// the release beyond its client area, so that the control pressed lets go
// without a click, as a mouse released away from it. Qt's browser platform
// itself hands no window a release outside its frame.
void takeBackPress()
{
    if (doubleTaps)
        doubleTaps->forget();
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    QWindow* window = QGuiApplication::topLevelAt(QCursor::pos());
    if (!window)
        return;
    const QPointF outside(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, outside, window->mapToGlobal(outside), Qt::LeftButton,
                        Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &release);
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
    emscripten::function("schoolmathTakeBackPress", &takeBackPress);
    emscripten::function("schoolmathSecondTap", &secondTap);
}

namespace browser {

double fitCanvasTo(QSize needed)
{
    return schoolmath_fit_canvas(needed.width(), needed.height(), 0);
}

void fitCanvasAtScale(double scale)
{
    schoolmath_fit_canvas(1, 1, scale);
}

PageRoom pageRoom()
{
    double room[3] = {0, 0, 0};
    schoolmath_page_room(room);
    return {QSizeF(room[0], room[1]), room[2] != 0};
}

void touchActsAsMouse(int doubleClickMs, int breadth)
{
    if (!doubleTaps)
        doubleTaps = new DoubleTaps(*qApp);
    schoolmath_touch_as_mouse(doubleClickMs, breadth);
}

PageKeyListener::PageKeyListener(QObject& owner, std::function<void(PageKey)> pressed)
    : QObject(&owner), pressed_(std::move(pressed))
{
    schoolmath_listen_for_page_keys();
}

void PageKeyListener::keyPressed(PageKey key) const
{
    if (pressed_)
        pressed_(key);
}

void tellPageProgramEnded()
{
    schoolmath_tell_ended();
}

void markFirstFrame(QWidget& window)
{
    new FirstFrameMark(window);
}

}  // namespace browser
