// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/desktop.h"

#include "browser/page.h"
#include "browser/taskbar.h"
#include "shell/form.h"
#include "shell/registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

#include <utility>

namespace browser {

using shell::Form;
using shell::Registry;

namespace {

// The frame the canvas draws around a window with a title bar, from a window
// made for the asking.
QMargins titledFrame()
{
    QWindow probe;
    probe.setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    probe.create();
    return probe.frameMargins();
}

BrowserDesktop* desktop()
{
    return Registry::instance().findChild<BrowserDesktop*>(QString(), Qt::FindDirectChildrenOnly);
}

// How far a finger's two taps of a double tap may lie apart, in CSS pixels.
constexpr int fingerBreadth = 24;
// Of a title bar, this much at least stays on the area when a window is moved in.
constexpr int reachable = 40;

}  // namespace

BrowserDesktop::BrowserDesktop(Registry& registry, DesktopWords words)
    : QObject(&registry), registry_(registry), words_(std::move(words)), frame_(titledFrame())
{
    fitCanvasTo(needed());
    taskBar_ = new TaskBar(registry_, words_.taskBar);
    taskBar_->QObject::setParent(this);  // a window of no window: a top-level one
    taskBar_->setVisible(true);  // show() would make it fill the page
    touchActsAsMouse(QGuiApplication::styleHints()->mouseDoubleClickInterval(), fingerBreadth);
    new PageKeyListener(*this, [this](PageKey key) {
        switch (key) {
        case PageKey::NextWindow: nextWindow(1); break;
        case PageKey::PreviousWindow: nextWindow(-1); break;
        case PageKey::CloseWindow: closeActiveWindow(); break;
        }
    });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, &BrowserDesktop::keepReachable);
    // A window shows at its place in its present state, a minimised one
    // minimised: Qt's show() would make it fill the page, the default of a
    // top-level window in a browser.
    registry_.setShowWindow([this](Form& form) {
        place(form);
        form.setVisible(true);
    });
    connect(&registry_, &Registry::ending, this, &BrowserDesktop::end);
}

// Every window at its stored place with its frame, or at the default place,
// and the task bar below them all.
QSize BrowserDesktop::needed() const
{
    QRect all;
    for (const QString& name : registry_.names()) {
        const shell::WindowDescription& description = registry_.description(name);
        const QSize client(description.width / shell::twipsPerPixel, description.height / shell::twipsPerPixel);
        const QRect framed = description.manualPosition
            ? QRect(QPoint(description.left, description.top) / shell::twipsPerPixel, client).marginsAdded(frame_)
            : QRect(defaultFramePlace, client.grownBy(frame_));
        all |= framed;
    }
    return QSize(all.right() + 1, all.bottom() + 1 + TaskBar::barHeight);
}

QRect BrowserDesktop::area() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect all = screen ? screen->geometry() : QRect();
    return all.adjusted(0, 0, 0, -TaskBar::barHeight);
}

void BrowserDesktop::place(Form& form) const
{
    if (form.isVisible())
        return;
    form.winId();  // the frame is known once the window exists
    const QMargins frame = form.windowHandle() ? form.windowHandle()->frameMargins() : frame_;
    if (!registry_.description(form.name()).manualPosition && !form.testAttribute(Qt::WA_Moved)) {
        form.move(defaultFramePlace);  // a window's position is its frame's
        return;
    }
    const QRect framed = form.geometry().marginsAdded(frame);
    if (const QPoint in = movedIn(framed, frame.top()); in != framed.topLeft())
        form.move(in);
}

// Where a frame goes that lies wholly outside the area or whose title bar
// cannot be reached: moved the least that puts its title bar on the area,
// the whole frame where it fits. Elsewhere it stays.
QPoint BrowserDesktop::movedIn(const QRect& framed, int titleHeight) const
{
    const QRect area = this->area();
    const QRect titleBar(framed.left(), framed.top(), framed.width(), titleHeight);
    const bool outside = !framed.intersects(area);
    const bool titleUnreachable = titleBar.top() < area.top() || titleBar.bottom() > area.bottom()
                                  || titleBar.intersected(area).width() < qMin(reachable, titleBar.width());
    if (!outside && !titleUnreachable)
        return framed.topLeft();
    return {qBound(area.left(), framed.left(), qMax(area.left(), area.right() + 1 - framed.width())),
            qBound(area.top(), framed.top(), qMax(area.top(), area.bottom() + 1 - framed.height()))};
}

// When the page shrinks or grows, a window that it left unreachable comes
// back in; the others keep their places.
void BrowserDesktop::keepReachable()
{
    for (const QString& name : registry_.names()) {
        Form* form = registry_.loaded(name);
        if (!form || !form->isVisible() || form->isMinimized())
            continue;
        const QRect framed = form->frameGeometry();
        if (const QPoint in = movedIn(framed, form->geometry().top() - framed.top()); in != framed.topLeft())
            form->move(in);
    }
}

void BrowserDesktop::nextWindow(int step)
{
    const QList<TaskBar::Button> buttons = taskBar_->buttons();
    if (buttons.isEmpty())
        return;
    int active = -1;
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i].active)
            active = i;
    const int count = int(buttons.size());
    const int next = active < 0 ? (step > 0 ? 0 : count - 1) : ((active + step) % count + count) % count;
    taskBar_->bringForward(buttons[next].window);
}

void BrowserDesktop::closeActiveWindow()
{
    for (const TaskBar::Button& button : taskBar_->buttons())
        if (button.active) {
            if (Form* form = registry_.loaded(button.window))
                form->close();
            return;
        }
}

void BrowserDesktop::end()
{
    if (ended_)
        return;  // unloading what was left asks again
    ended_ = true;
    taskBar_->hide();
    tellPageProgramEnded();
}

void startBrowserDesktop(Registry& registry, DesktopWords words)
{
    if (!desktop())
        new BrowserDesktop(registry, std::move(words));
}

}  // namespace browser
