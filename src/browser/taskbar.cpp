// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/taskbar.h"

#include "shell/form.h"
#include "shell/registry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <utility>

namespace browser {

using shell::Form;
using shell::Registry;

namespace {

constexpr int margin = 2;        // around the buttons
constexpr int gap = 3;           // between two buttons
constexpr int widest = 160;      // a button's width when there is room
constexpr int iconSize = 16;
constexpr int padding = 4;       // between a button's edge and its icon or text
constexpr int widestEntry = 200; // a switcher's entry's width when there is room

// The face the bar writes in: the windows' own, which the page holds in
// bold (through the program's font substitutions); the browser platform's
// default has no bold for Latin letters, and one emboldened from its
// regular face is faint at a device pixel ratio of 2.
QFont barFont(bool bold)
{
    QFont font = QGuiApplication::font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setBold(bold);
    return font;
}

// What tells a window apart from another of the same caption: its
// description's first words, up to the first full stop or colon.
QString detailOf(const QWidget& window)
{
    const QString description = window.accessibleDescription();
    qsizetype end = description.size();
    for (const QChar stop : {QLatin1Char('.'), QLatin1Char(':')})
        if (const qsizetype at = description.indexOf(stop); at >= 0)
            end = qMin(end, at);
    return description.left(end).trimmed();
}

}  // namespace

TaskBar::TaskBar(Registry& registry, const QString& title) : registry_(registry)
{
    setObjectName(QStringLiteral("taskBar"));
    setTitle(title);
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    connect(&registry_, &Registry::loadedWindow, this, &TaskBar::follow);
    connect(&registry_, &Registry::unloadedWindow, this, &TaskBar::forget);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TaskBar::focusWindowChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &TaskBar::standAlongScreen);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, &TaskBar::standAlongScreen);
    for (const QString& name : registry_.names())
        if (registry_.loaded(name))
            follow(name);
    standAlongScreen();
}

void TaskBar::standAlongScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect all = screen->geometry();
    setGeometry(all.left(), all.bottom() + 1 - height_, all.width(), height_);
    update();
}

void TaskBar::setCompact(bool compact, int height)
{
    const int wanted = compact ? qMax(height, compactMinimumHeight()) : int(barHeight);
    if (compact == compact_ && wanted == height_)
        return;
    compact_ = compact;
    height_ = wanted;
    standAlongScreen();
}

int TaskBar::compactMinimumHeight() const
{
    return 2 * margin + 2 + QFontMetrics(barFont(true)).height() + QFontMetrics(barFont(false)).height() + 2;
}

Form* TaskBar::form(const QString& name) const
{
    return registry_.loaded(name);
}

void TaskBar::follow(const QString& name)
{
    if (Form* window = form(name)) {
        window->installEventFilter(this);
        if (window->isVisible() && !order_.contains(name))
            order_.append(name);
    }
    update();
}

void TaskBar::forget(const QString& name)
{
    order_.removeAll(name);
    lastActive_.removeAll(name);
    if (active_ == name)
        active_.clear();
    update();
}

bool TaskBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<Form*>(watched);
    if (!window)
        return false;
    const QString name = window->name();
    switch (event->type()) {
    case QEvent::Show:
        if (registry_.loaded(name) == window && !order_.contains(name))
            order_.append(name);
        update();
        break;
    case QEvent::Hide:
        // A window that is minimised stays visible, whatever its window
        // system said of it.
        if (!window->isVisible())
            order_.removeAll(name);
        update();
        break;
    case QEvent::WindowStateChange:
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
        update();
        break;
    default:
        break;
    }
    return false;
}

// The bar stays above the windows and never keeps the activation: it goes
// to the window active last of those on the canvas, as a window manager
// gives it on when the active window closes.
void TaskBar::focusWindowChanged(QWindow* window)
{
    if (window == this) {
        // Once what is under way is done: an activation already asked for
        // (a window shown after another was minimised) stands.
        givingBack_ = true;
        QTimer::singleShot(0, this, &TaskBar::giveActivationBack);
        return;
    }
    active_.clear();
    for (const QString& name : std::as_const(order_)) {
        Form* candidate = form(name);
        if (window && candidate && candidate->windowHandle() == window)
            active_ = name;
    }
    if (!active_.isEmpty()) {
        lastActive_.removeAll(active_);
        lastActive_.prepend(active_);
    }
    if (window && isVisible())
        raise();
    update();
}

void TaskBar::giveActivationBack()
{
    if (!std::exchange(givingBack_, false) || QGuiApplication::focusWindow() != this)
        return;
    for (const QString& name : std::as_const(lastActive_)) {
        Form* candidate = form(name);
        if (candidate && candidate->isVisible() && !candidate->isMinimized()) {
            candidate->activateWindow();
            return;
        }
    }
}

QList<TaskBar::Button> TaskBar::buttons() const
{
    QList<Button> shown;
    const int count = int(order_.size());
    if (count == 0)
        return shown;
    const int room = width() - 2 * margin + gap;
    const int each = qMin(compact_ ? widestEntry : widest, room / count - gap);
    const int high = (compact_ ? height_ : int(barHeight)) - 2 * margin - 1;
    int x = margin;
    for (const QString& name : order_) {
        const Form* window = form(name);
        if (!window)
            continue;
        shown.append({name, window->windowTitle(), detailOf(*window), QRect(x, margin + 1, each, high),
                      name == active_ && !window->isMinimized(), window->isMinimized()});
        x += each + gap;
    }
    return shown;
}

QString TaskBar::buttonAt(QPoint point) const
{
    for (const Button& button : buttons())
        if (button.rect.contains(point))
            return button.window;
    return {};
}

void TaskBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette palette = QApplication::palette();
    painter.fillRect(QRect(QPoint(0, 0), size()), palette.color(QPalette::Button));
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
    painter.setPen(palette.color(QPalette::Midlight));
    painter.drawLine(0, 0, width() - 1, 0);

    QStyle* style = QApplication::style();
    for (const Button& button : buttons()) {
        QStyleOptionButton option;
        option.rect = button.rect;
        option.palette = palette;
        const bool sunken = button.active || button.window == pressed_;
        option.state = QStyle::State_Enabled | (sunken ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised);
        style->drawControl(QStyle::CE_PushButtonBevel, &option, &painter);

        QRect inside = button.rect.adjusted(padding, 0, -padding, 0);
        if (sunken)
            inside.translate(1, 1);
        if (const Form* window = form(button.window)) {
            const QRect iconRect(inside.left(), inside.center().y() - iconSize / 2 + 1, iconSize, iconSize);
            window->windowIcon().paint(&painter, iconRect);
        }
        inside.setLeft(inside.left() + iconSize + padding);
        const QFont font = barFont(button.active);
        painter.setFont(font);
        painter.setPen(palette.color(QPalette::ButtonText));
        const QString caption = QFontMetrics(font).elidedText(button.caption, Qt::ElideRight, inside.width());
        if (!compact_) {
            painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
            continue;
        }
        // A switcher's entry: the caption over the window's first words.
        const QFont detailFont = barFont(false);
        const int lines = QFontMetrics(font).height() + QFontMetrics(detailFont).height();
        QRect line = inside;
        line.setTop(inside.center().y() - lines / 2 + 1);
        line.setHeight(QFontMetrics(font).height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
        painter.setFont(detailFont);
        line.translate(0, line.height());
        line.setHeight(QFontMetrics(detailFont).height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetrics(detailFont).elidedText(button.detail, Qt::ElideRight, inside.width()));
    }
}

void TaskBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = buttonAt(event->position().toPoint());
    update();
}

void TaskBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QString name = pressed_;
    pressed_.clear();
    update();
    if (name.isEmpty() || buttonAt(event->position().toPoint()) != name)
        return;
    Form* window = form(name);
    if (!window)
        return;
    const bool minimisable = window->windowFlags() & Qt::WindowMinimizeButtonHint;
    if (name == active_ && !window->isMinimized() && minimisable)
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
    else
        bringForward(name);
}

void TaskBar::bringForward(const QString& name)
{
    Form* window = form(name);
    if (!window || !window->isVisible())
        return;
    // The window chosen takes the activation from the bar. Its activation
    // reaches the application only after what is already queued, so the
    // bar is still active when a give-back queued by the press runs; that
    // would activate, and raise, the window that was active before over
    // this one.
    givingBack_ = false;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    emit broughtForward(name);
}

}  // namespace browser
