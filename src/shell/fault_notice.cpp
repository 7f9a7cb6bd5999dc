#include "shell/fault_notice.h"

#include "shell/appearance.h"

#include <QAccessible>
#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <limits>
#include <utility>

namespace shell {

namespace {

constexpr int kPadding = 6;        // between the balloon's edge and its text
constexpr int kArrow = 8;          // how far the arrow reaches out towards the box
constexpr int kMaxTextWidth = 288; // the text wraps there: the balloon is at most about 300 px wide
constexpr int kGap = 1;            // between the arrow's tip and the box

QRect onScreen(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// The rectangle moved the least that puts it on the screen, as far as it fits.
QRect keptOn(const QRect& screen, QRect rect)
{
    rect.moveLeft(qBound(screen.left(), rect.left(), qMax(screen.left(), screen.right() - rect.width() + 1)));
    rect.moveTop(qBound(screen.top(), rect.top(), qMax(screen.top(), screen.bottom() - rect.height() + 1)));
    return rect;
}

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

}  // namespace

FaultNotice::FaultNotice(QWidget& form)
    : QLabel(&form, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                        | Qt::WindowTransparentForInput),
      form_(form)
{
    setObjectName(QStringLiteral("faultNotice"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setIndent(0);
    setMargin(0);
    setFont(QToolTip::font());
#ifdef Q_OS_WASM
    // A page has no shaped windows: the balloon is drawn on a transparent
    // window instead.
    setAttribute(Qt::WA_TranslucentBackground);
#endif
    lifetime_.setSingleShot(true);
    lifetime_.setTimerType(Qt::PreciseTimer);
    lifetime_.setInterval(lifetimeMs);
    connect(&lifetime_, &QTimer::timeout, this, &FaultNotice::dismiss);
}

void FaultNotice::showAt(QWidget& box, QWidget* inUse, const QString& text)
{
    keyPending_ = false;
    inUse_ = inUse;
    gestureOpen_ = true;
    formPosition_ = form_.pos();

    // The scheme's tooltip colours, unless its text would be hard to read.
    const QPalette scheme = QApplication::palette();
    const QColor back = scheme.color(QPalette::Active, QPalette::ToolTipBase);
    const QColor ink = readableOn(back, scheme.color(QPalette::Active, QPalette::ToolTipText), kResultContrast);

    // The same fault again where the notice stands (a keystroke that leaves
    // the box as wrong as it was): the notice stays as it is, and only its
    // time starts again. The pointer is not asked for again: it has not
    // moved the notice while it stood, and typing does not move it.
    const QRect boxArea = onScreen(box);
    const QRect inUseArea = inUse ? onScreen(*inUse) : QRect();
    const bool sameLook = isVisible() && text == this->text() && palette().color(QPalette::Window) == back
                       && palette().color(QPalette::WindowText) == ink;
    lifetime_.start();
    if (sameLook && boxArea == placedBeside_ && inUseArea == placedAwayFrom_)
        return;

    if (text != this->text() || textSize_.isEmpty())
        textSize_ = fontMetrics().boundingRect(QRect(0, 0, kMaxTextWidth, 10000), Qt::TextWordWrap, text).size()
                  + QSize(1, 0);
    const Placement placement = place(boxArea, inUseArea, textSize_);
    placedBeside_ = boxArea;
    placedAwayFrom_ = inUseArea;
    if (sameLook && placement.side == placement_.side && placement.geometry == placement_.geometry
        && placement.arrowAt == placement_.arrowAt)
        return;

    // A notice on the screen is taken down before it stands anew: a shown
    // popup is not moved on Wayland, and on X11 a window mapped afresh is
    // exposed, and so painted, whole, whatever its old shape and size.
    if (isVisible())
        hide();

    QPalette palette = this->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, back);
        palette.setColor(group, QPalette::WindowText, ink);
    }
    setPalette(palette);
    setText(text);

    placement_ = placement;
    const int arrowSide = kPadding + kArrow;
    switch (placement_.side) {
    case Side::Right: setContentsMargins(arrowSide, kPadding, kPadding, kPadding); break;
    case Side::Left: setContentsMargins(kPadding, kPadding, arrowSide, kPadding); break;
    case Side::Below: setContentsMargins(kPadding, arrowSide, kPadding, kPadding); break;
    case Side::Above: setContentsMargins(kPadding, kPadding, kPadding, arrowSide); break;
    }
    setGeometry(placement_.geometry);

    // The balloon and its arrow, without the corners beside the arrow. The
    // offscreen platform has no shaped windows (and says so each time).
#ifndef Q_OS_WASM
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QBitmap shape(size());
        shape.fill(Qt::color0);
        QPainter painter(&shape);
        painter.setPen(Qt::color1);
        painter.setBrush(Qt::color1);
        painter.drawPolygon(arrow());
        painter.drawRect(balloonRect().adjusted(0, 0, -1, -1));
        painter.end();
        setMask(shape);
    }
#endif

    qApp->installEventFilter(this);
    show();

    // Qt tells screen readers of no tooltip window that shows: the showing
    // is announced here, which is what makes a reader speak a notification.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void FaultNotice::dismissAfterKey()
{
    if (keyPending_)
        dismiss();
}

void FaultNotice::dismiss()
{
    keyPending_ = false;
    qApp->removeEventFilter(this);
    lifetime_.stop();
    inUse_ = nullptr;
    gestureOpen_ = false;
    hide();
}

// The place that covers neither the pointer nor the control in use nor the
// box, and as little of the window's other controls as can be; on a tie,
// the first of right, below, left, above.
FaultNotice::Placement FaultNotice::place(const QRect& box, const QRect& inUse, QSize textSize) const
{
    const QRect screen = (form_.screen() ? form_.screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const QPoint pointer = QCursor::pos();
    Placement best{};
    qint64 lowest = std::numeric_limits<qint64>::max();
    for (Side side : {Side::Right, Side::Below, Side::Left, Side::Above}) {
        const Placement placement = beside(side, box, textSize, screen);
        const qint64 price = cost(placement, box, inUse, pointer);
        if (price < lowest) {
            lowest = price;
            best = placement;
        }
    }
    return best;
}

// The balloon on that side of the box, kept on the screen, its arrow
// pointing at the box's middle.
FaultNotice::Placement FaultNotice::beside(Side side, const QRect& box, QSize textSize, const QRect& screen)
{
    const QSize across(textSize.width() + 2 * kPadding + kArrow, textSize.height() + 2 * kPadding);
    const QSize upright(textSize.width() + 2 * kPadding, textSize.height() + 2 * kPadding + kArrow);
    const int reach = 12;  // the arrow stands this far along the balloon's side when it can
    Placement placement{side, {}, 0};
    switch (side) {
    case Side::Right:
    case Side::Left: {
        const int x = side == Side::Right ? box.right() + 1 + kGap : box.left() - kGap - across.width();
        placement.geometry = keptOn(screen, QRect(QPoint(x, box.center().y() - reach), across));
        placement.arrowAt = box.center().y() - placement.geometry.top();
        placement.arrowAt = qBound(kArrow, placement.arrowAt, across.height() - 1 - kArrow);
        break;
    }
    case Side::Below:
    case Side::Above: {
        const int y = side == Side::Below ? box.bottom() + 1 + kGap : box.top() - kGap - upright.height();
        placement.geometry = keptOn(screen, QRect(QPoint(box.center().x() - reach - 4, y), upright));
        placement.arrowAt = box.center().x() - placement.geometry.left();
        placement.arrowAt = qBound(kArrow, placement.arrowAt, upright.width() - 1 - kArrow);
        break;
    }
    }
    return placement;
}

// What a placement covers: its balloon and its arrow, not the corners beside
// the arrow.
std::pair<QRect, QRect> FaultNotice::covered(const Placement& placement)
{
    const QRect all = placement.geometry;
    const int at = placement.arrowAt;
    switch (placement.side) {
    case Side::Right:
        return {all.adjusted(kArrow, 0, 0, 0), QRect(all.left(), all.top() + at - kArrow, kArrow, 2 * kArrow)};
    case Side::Left:
        return {all.adjusted(0, 0, -kArrow, 0), QRect(all.right() - kArrow + 1, all.top() + at - kArrow, kArrow, 2 * kArrow)};
    case Side::Below:
        return {all.adjusted(0, kArrow, 0, 0), QRect(all.left() + at - kArrow, all.top(), 2 * kArrow, kArrow)};
    case Side::Above:
        return {all.adjusted(0, 0, 0, -kArrow), QRect(all.left() + at - kArrow, all.bottom() - kArrow + 1, 2 * kArrow, kArrow)};
    }
    return {all, QRect()};
}

// The price of a placement: the pointer weighs most, then the box and the
// control in use, then the area of the window's other controls it covers.
qint64 FaultNotice::cost(const Placement& placement, const QRect& box, const QRect& inUse, QPoint pointer) const
{
    qint64 total = 0;
    // Not even the corners beside the arrow go over the pointer, the box or
    // the control in use.
    if (placement.geometry.adjusted(-2, -2, 2, 2).contains(pointer))
        total += qint64(1) << 40;
    if (placement.geometry.intersects(inUse) || placement.geometry.intersects(box))
        total += qint64(1) << 36;
    const auto [balloon, tip] = covered(placement);
    return total + controlsCovered(balloon) + controlsCovered(tip);
}

// How much of the window's other controls the area covers: boxes and
// buttons weigh more than labels and pictures.
qint64 FaultNotice::controlsCovered(const QRect& area) const
{
    qint64 total = 0;
    for (QWidget* child : form_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == this || child->isWindow() || !child->isVisible())
            continue;
        const bool operable = child->focusPolicy() != Qt::NoFocus || !child->isEnabled();
        total += overlap(area, onScreen(*child)) * (operable ? 4 : 1);
    }
    return total;
}

QRect FaultNotice::balloonRect() const
{
    switch (placement_.side) {
    case Side::Right: return rect().adjusted(kArrow, 0, 0, 0);
    case Side::Left: return rect().adjusted(0, 0, -kArrow, 0);
    case Side::Below: return rect().adjusted(0, kArrow, 0, 0);
    case Side::Above: return rect().adjusted(0, 0, 0, -kArrow);
    }
    return rect();
}

// The arrow pointing from the balloon's side at the box.
QPolygon FaultNotice::arrow() const
{
    const int at = placement_.arrowAt;
    const QRect balloon = balloonRect().adjusted(0, 0, -1, -1);
    switch (placement_.side) {
    case Side::Right:
        return QPolygon({{balloon.left(), at - kArrow}, {0, at}, {balloon.left(), at + kArrow}});
    case Side::Left:
        return QPolygon({{balloon.right(), at - kArrow}, {width() - 1, at}, {balloon.right(), at + kArrow}});
    case Side::Below:
        return QPolygon({{at - kArrow, balloon.top()}, {at, 0}, {at + kArrow, balloon.top()}});
    case Side::Above:
        return QPolygon({{at - kArrow, balloon.bottom()}, {at, height() - 1}, {at + kArrow, balloon.bottom()}});
    }
    return {};
}

void FaultNotice::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        const QColor back = palette().color(QPalette::Window);
        const QColor ink = palette().color(QPalette::WindowText);
        painter.setPen(ink);
        painter.setBrush(back);
        painter.drawRect(balloonRect().adjusted(0, 0, -1, -1));
        painter.drawPolygon(arrow());
        // The arrow opens into the balloon: no line between them.
        painter.setPen(back);
        const QPolygon tip = arrow();
        painter.drawLine(tip.point(0), tip.point(2));
    }
    QLabel::paintEvent(event);
}

bool FaultNotice::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Hide:
        if (watched == &form_)
            dismiss();
        break;
    case QEvent::Move:
        if (watched == &form_ && form_.pos() != formPosition_)
            dismiss();
        break;
    case QEvent::WindowStateChange:
        if (watched == &form_ && form_.isMinimized())
            dismiss();
        break;
    case QEvent::KeyPress:
        // The key's handler may fail the same way again and leave the
        // notice standing; what it does not show again goes once the key
        // is handled.
        if (!keyPending_) {
            keyPending_ = true;
            QMetaObject::invokeMethod(this, &FaultNotice::dismissAfterKey, Qt::QueuedConnection);
        }
        break;
    case QEvent::MouseButtonDblClick: {
        // The second click of the double click that raised the notice is
        // part of its gesture, not the pupil's next action.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            break;
        if (gestureOpen_ && inUse_ && (widget == inUse_ || inUse_->isAncestorOf(widget))) {
            gestureOpen_ = false;
            break;
        }
        dismiss();
        break;
    }
    case QEvent::MouseButtonPress:
        if (qobject_cast<QWidget*>(watched))
            dismiss();
        break;
    case QEvent::NonClientAreaMouseButtonPress:
        dismiss();
        break;
    default:
        break;
    }
    return false;
}

}  // namespace shell
