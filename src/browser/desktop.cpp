// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/desktop.h"

#include "browser/page.h"
#include "browser/taskbar.h"
#include "shell/fault_notice.h"
#include "shell/form.h"
#include "shell/registry.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>
#include <cmath>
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

// The compact layout is chosen where the desktop would be drawn smaller than
// its own size and a finger points (a control of 21 px would be below the 24
// CSS px a finger needs), or where it would be drawn at less than half its
// size whatever points: a mouse on a page of 800 x 600 or 1024 x 768 keeps
// the whole desktop, scaled, as a desktop's own small window would.
constexpr double leastDesktopScale = 0.5;
// A switcher's entry is at least this high, in CSS pixels, and the bar has
// its margins around it.
constexpr int entryHeight = 44;
constexpr int entryMargins = 5;
// Between two windows drawn together, and between a window and the clock.
constexpr int spacing = 4;
// Where a window not drawn stands: this far beyond the canvas's right edge.
constexpr int parkedBeyond = 200;

// A group of windows drawn together, their frames in a column or a row.
struct Group {
    QSize size;
    bool column = true;
};

Group arranged(const QList<QSize>& frames, bool column)
{
    Group group{{0, 0}, column};
    for (const QSize& frame : frames) {
        if (column)
            group.size = {qMax(group.size.width(), frame.width()),
                          group.size.height() + (group.size.height() ? spacing : 0) + frame.height()};
        else
            group.size = {group.size.width() + (group.size.width() ? spacing : 0) + frame.width(),
                          qMax(group.size.height(), frame.height())};
    }
    return group;
}

// The scale at which `content` (the desktop's pixels) fills the room's width
// as far as it stays on the page above a switcher whose height, in the
// desktop's pixels at that scale, `barAt` gives.
template <typename BarHeight>
double fillingScale(QSizeF room, QSize content, BarHeight barAt)
{
    if (content.isEmpty())
        return 1;
    double scale = room.width() / content.width();
    for (int round = 0; round < 4; ++round)
        scale = std::min(room.width() / content.width(),
                         (room.height() - barAt(scale) * scale) / content.height());
    return std::max(scale, 0.05);
}

// A move the layout makes, which a fault notice standing in the window outlives.
void placeByLayout(QWidget& window, QPoint place)
{
    window.setProperty(shell::FaultNotice::placedByDesktop, place);
    if (window.pos() != place)
        window.move(place);
}

QSize framedSize(const QWidget& window, const QMargins& fallback)
{
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : fallback;
    return window.size().grownBy(frame);
}

}  // namespace

BrowserDesktop::BrowserDesktop(Registry& registry, DesktopWords words)
    : QObject(&registry), registry_(registry), words_(std::move(words)), frame_(titledFrame())
{
    scale_ = fitCanvasTo(needed());
    taskBar_ = new TaskBar(registry_, words_.taskBar);
    taskBar_->QObject::setParent(this);  // a window of no window: a top-level one
    taskBar_->setVisible(true);  // show() would make it fill the page
    layout_.setSingleShot(true);
    layout_.setInterval(0);
    connect(&layout_, &QTimer::timeout, this, &BrowserDesktop::layOut);
    connect(&registry_, &Registry::loadedWindow, this, &BrowserDesktop::follow);
    connect(&registry_, &Registry::unloadedWindow, this, [this](const QString& name) {
        desktopPlaces_.remove(name);
        scheduleLayout();
    });
    connect(taskBar_, &TaskBar::broughtForward, this, [this](const QString& name) {
        if (name == inUse_ || name == beside_)
            return;
        inUse_ = name;
        beside_.clear();
        scheduleLayout();
    });
    for (const QString& name : registry_.names())
        if (registry_.loaded(name))
            follow(name);
    touchActsAsMouse(QGuiApplication::styleHints()->mouseDoubleClickInterval(), fingerBreadth);
    new PageKeyListener(*this, [this](PageKey key) {
        switch (key) {
        case PageKey::NextWindow: nextWindow(1); break;
        case PageKey::PreviousWindow: nextWindow(-1); break;
        case PageKey::CloseWindow: closeActiveWindow(); break;
        }
    });
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        connect(screen, &QScreen::geometryChanged, this, &BrowserDesktop::keepReachable);
        connect(screen, &QScreen::geometryChanged, this, &BrowserDesktop::scheduleLayout);
    }
    // A window shows at its place in its present state, a minimised one
    // minimised: Qt's show() would make it fill the page, the default of a
    // top-level window in a browser.
    registry_.setShowWindow([this](Form& form) {
        place(form);
        form.setVisible(true);
    });
    connect(&registry_, &Registry::ending, this, &BrowserDesktop::end);
    layOut();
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

void BrowserDesktop::place(Form& form)
{
    if (form.isVisible())
        return;
    form.winId();  // the frame is known once the window exists
    const QMargins frame = form.windowHandle() ? form.windowHandle()->frameMargins() : frame_;
    const bool defaultPlace = !registry_.description(form.name()).manualPosition && !form.testAttribute(Qt::WA_Moved);
    if (compact_) {
        // Its desktop place is kept for the desktop; until the layout is
        // made again, once the event has been handled, it is not drawn.
        if (!desktopPlaces_.contains(form.name()))
            desktopPlaces_.insert(form.name(), defaultPlace ? defaultFramePlace : form.pos());
        const QScreen* screen = QGuiApplication::primaryScreen();
        form.move((screen ? screen->geometry().right() : 0) + parkedBeyond, 0);
        return;
    }
    if (defaultPlace) {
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
    if (compact_)
        return;
    for (const QString& name : registry_.names()) {
        Form* form = registry_.loaded(name);
        if (!form || !form->isVisible() || form->isMinimized())
            continue;
        const QRect framed = form->frameGeometry();
        if (const QPoint in = movedIn(framed, form->geometry().top() - framed.top()); in != framed.topLeft())
            form->move(in);
    }
}

bool BrowserDesktop::drawn(const QWidget& window) const
{
    if (!compact_)
        return true;
    auto* form = qobject_cast<const Form*>(&window);
    return form && drawn_.contains(form->name());
}

void BrowserDesktop::follow(const QString& name)
{
    if (Form* form = registry_.loaded(name))
        form->installEventFilter(this);
    scheduleLayout();
}

bool BrowserDesktop::eventFilter(QObject* watched, QEvent* event)
{
    auto* form = qobject_cast<Form*>(watched);
    if (!form)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        shownSince_.removeAll(form->name());
        shownSince_.append(form->name());
        scheduleLayout();
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Resize:
        scheduleLayout();
        break;
    default:
        break;
    }
    return false;
}

void BrowserDesktop::scheduleLayout()
{
    if (!ended_ && !layout_.isActive())
        layout_.start();
}

// The layout the page's room asks for: the desktop, scaled down where it
// must be, or the compact one.
void BrowserDesktop::layOut()
{
    layout_.stop();
    if (ended_)
        return;
    const PageRoom room = pageRoom();
    const QSize desktop = needed();
    if (room.size.isEmpty() || desktop.isEmpty())
        return;
    const double desktopScale = std::min({1.0, room.size.width() / desktop.width(),
                                          room.size.height() / desktop.height()});
    const bool wantCompact = desktopScale < 1 && (room.coarsePointer || desktopScale < leastDesktopScale);
    if (!wantCompact) {
        shownSince_.clear();
        if (compact_)
            leaveCompact();
        else if (std::abs(desktopScale - scale_) > 1e-6)
            repaintAll();  // the page scaled the desktop anew
        scale_ = desktopScale;
        return;
    }
    layOutCompact(room.size);
}

void BrowserDesktop::leaveCompact()
{
    compact_ = false;
    drawn_.clear();
    room_ = QSizeF();
    taskBar_->setCompact(false, TaskBar::barHeight);
    scale_ = fitCanvasTo(needed());
    for (auto place = desktopPlaces_.cbegin(); place != desktopPlaces_.cend(); ++place)
        if (Form* form = registry_.loaded(place.key()))
            placeByLayout(*form, place.value());
    desktopPlaces_.clear();
    repaintAll();
}

// Which window is drawn large: the one shown last, unless it is minimised;
// where the one in use is gone (hidden, minimised, unloaded), the one
// active before it that is still on the screen. The clock only where it is
// the one window left.
void BrowserDesktop::chooseInUse()
{
    const QString& clock = words_.keptInSight;
    const auto onScreen = [this](const QString& name) {
        const Form* form = registry_.loaded(name);
        return form && form->isVisible() && !form->isMinimized();
    };
    QString shown;
    for (const QString& name : std::as_const(shownSince_))
        if (onScreen(name) && name != clock)
            shown = name;
    shownSince_.clear();
    if (!shown.isEmpty() && shown != inUse_) {
        // Shown beside the one in use, which stays: both are drawn where they fit.
        beside_ = onScreen(inUse_) && inUse_ != clock ? inUse_ : QString();
        inUse_ = shown;
    }
    if (!onScreen(beside_) || beside_ == inUse_)
        beside_.clear();
    if (onScreen(inUse_) && inUse_ != clock)
        return;
    if (onScreen(beside_)) {
        inUse_ = std::exchange(beside_, QString());
        return;
    }
    inUse_.clear();
    QStringList candidates = taskBar_->recentlyActive();
    for (const TaskBar::Button& button : taskBar_->buttons())
        if (!candidates.contains(button.window))
            candidates.append(button.window);
    for (const QString& name : std::as_const(candidates))
        if (onScreen(name) && name != clock) {
            inUse_ = name;
            return;
        }
    if (onScreen(clock))
        inUse_ = clock;
}

void BrowserDesktop::keepDesktopPlace(const Form& form)
{
    if (!desktopPlaces_.contains(form.name()))
        desktopPlaces_.insert(form.name(), form.pos());
}

void BrowserDesktop::layOutCompact(QSizeF room)
{
    if (!compact_) {
        for (const QString& name : registry_.names())
            if (const Form* form = registry_.loaded(name))
                keepDesktopPlace(*form);
        compact_ = true;
    }
    chooseInUse();

    const QString& clockName = words_.keptInSight;
    const auto loaded = [this](const QString& name) { return name.isEmpty() ? nullptr : registry_.loaded(name); };
    Form* inUse = loaded(inUse_);
    Form* beside = loaded(beside_);
    Form* clock = inUse_ == clockName ? nullptr : loaded(clockName);
    if (clock && (!clock->isVisible() || clock->isMinimized()))
        clock = nullptr;

    const int minimumBar = taskBar_->compactMinimumHeight();
    const auto barAt = [minimumBar](double scale) {
        return std::max(int(std::ceil(entryHeight / scale)) + entryMargins, minimumBar);
    };

    // The window in use, with the one beside it where both fit at their
    // desktop size at least, in a column or a row, whichever is larger.
    QList<Form*> group;
    if (beside)
        group.append(beside);
    if (inUse)
        group.append(inUse);
    QList<QSize> frames;
    for (const Form* form : std::as_const(group))
        frames.append(framedSize(*form, frame_));
    Group shape = arranged(frames, true);
    double scale = fillingScale(room, shape.size, barAt);
    if (group.size() == 2) {
        const Group row = arranged(frames, false);
        const double rowScale = fillingScale(room, row.size, barAt);
        if (rowScale > scale) {
            shape = row;
            scale = rowScale;
        }
        if (scale < 1) {  // the newer one alone
            group.removeFirst();
            frames.removeFirst();
            beside_.clear();
            shape = arranged(frames, true);
            scale = fillingScale(room, shape.size, barAt);
        }
    }

    // The clock beside the group, or above it; where neither leaves the
    // group its desktop size, over the group's lower right corner.
    enum class ClockAt { Beside, Above, Over } clockAt = ClockAt::Beside;
    const QSize clockFrame = clock ? framedSize(*clock, frame_) : QSize();
    if (clock) {
        const double width = room.width() / scale;
        const double height = (room.height() - barAt(scale) * scale) / scale;
        if ((width - shape.size.width()) / 2 >= clockFrame.width() + spacing) {
            clockAt = ClockAt::Beside;
        } else if (height - shape.size.height() >= clockFrame.height() + spacing) {
            clockAt = ClockAt::Above;
        } else {
            const QSize withClock(qMax(shape.size.width(), clockFrame.width()),
                                  shape.size.height() + spacing + clockFrame.height());
            const double lower = fillingScale(room, withClock, barAt);
            if (lower >= std::min(1.0, scale)) {
                scale = lower;
                clockAt = ClockAt::Above;
            } else {
                clockAt = ClockAt::Over;
            }
        }
    }

    if (std::abs(scale - scale_) > 1e-6 || room != room_ || !compact_) {
        fitCanvasAtScale(scale);
        repaintAll();
    }
    scale_ = scale;
    room_ = room;

    // Places, in the desktop's pixels of the screen the page now shows.
    const int width = int(std::lround(room.width() / scale));
    const int height = int(std::lround(room.height() / scale));
    const int bar = barAt(scale);
    taskBar_->setCompact(true, bar);
    taskBar_->setGeometry(0, height - taskBar_->height(), width, taskBar_->height());
    const int areaHeight = height - taskBar_->height();
    int top = 0;
    if (clock && clockAt == ClockAt::Above)
        top = clockFrame.height() + spacing;
    QPoint at((width - shape.size.width()) / 2, top + qMax(0, (areaHeight - top - shape.size.height()) / 2));
    drawn_.clear();
    for (int i = 0; i < group.size(); ++i) {
        Form* form = group[i];
        const QSize frame = frames[i];
        const QPoint place = shape.column ? QPoint((width - frame.width()) / 2, at.y())
                                          : QPoint(at.x(), at.y() + (shape.size.height() - frame.height()) / 2);
        keepDesktopPlace(*form);
        placeByLayout(*form, place);
        drawn_.append(form->name());
        if (shape.column)
            at.ry() += frame.height() + spacing;
        else
            at.rx() += frame.width() + spacing;
    }
    if (clock) {
        const QPoint place = clockAt == ClockAt::Over
            ? QPoint(width - clockFrame.width(), areaHeight - clockFrame.height())
            : QPoint(width - clockFrame.width(), 0);
        keepDesktopPlace(*clock);
        placeByLayout(*clock, place);
        if (clockAt == ClockAt::Over)
            clock->raise();
        drawn_.append(clock->name());
    }
    // The others stand beyond the canvas's edge, minimised ones where they are.
    for (const QString& name : registry_.names()) {
        Form* form = registry_.loaded(name);
        if (!form || drawn_.contains(name) || !form->isVisible() || form->isMinimized())
            continue;
        keepDesktopPlace(*form);
        placeByLayout(*form, QPoint(width + parkedBeyond, form->pos().y()));
    }
    // Keys go to a window that is drawn.
    auto* active = qobject_cast<Form*>(QApplication::activeWindow());
    if (inUse && (!active || !drawn_.contains(active->name())) && inUse->isVisible() && !inUse->isMinimized())
        inUse->activateWindow();
}

// After a change of the pixel ratio: a window painted in part into its
// backing store made anew would show what the new store held elsewhere, so
// every window is painted whole, now and once what is under way is done.
void BrowserDesktop::repaintAll()
{
    const auto paintWhole = [this] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) {
                window->update();
                for (QWidget* child : window->findChildren<QWidget*>())
                    child->update();
            }
        taskBar_->update();
    };
    paintWhole();
    QTimer::singleShot(100, this, paintWhole);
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
    layout_.stop();
    taskBar_->hide();
    tellPageProgramEnded();
}

void startBrowserDesktop(Registry& registry, DesktopWords words)
{
    if (!desktop())
        new BrowserDesktop(registry, std::move(words));
}

}  // namespace browser
