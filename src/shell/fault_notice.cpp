// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fault_notice.h"

#include "shell/appearance.h"

#include <QAccessible>
#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

namespace shell {

namespace {

// Where a control of the form stands on the screen, from the form's own
// geometry, which a move changes at once: the form's window is told its new
// place later on some platforms (the browser's), and until then mapToGlobal()
// gives the old one.
QRect onScreen(const QWidget& form, const QWidget& widget)
{
    if (&widget != &form && !form.isAncestorOf(&widget))
        return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    return QRect(form.geometry().topLeft() + widget.mapTo(&form, QPoint(0, 0)), widget.size());
}

}  // namespace

FaultNotice::FaultNotice(QWidget& form, const NoticeOptions& options)
    : QLabel(&form, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                        | Qt::WindowTransparentForInput),
      form_(form), options_(options)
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
    lifetime_.setInterval(options_.lifetime);
    connect(&lifetime_, &QTimer::timeout, this, &FaultNotice::dismiss);
}

void FaultNotice::setOptions(const NoticeOptions& options)
{
    options_ = options;
    lifetime_.setInterval(options_.lifetime);
}

void FaultNotice::showAt(QWidget& box, QWidget* inUse, const QString& text)
{
    keyPending_ = false;
    box_ = &box;
    inUse_ = inUse;
    gestureOpen_ = true;
    formPosition_ = form_.pos();

    // The scheme's tooltip colours, unless its text would be hard to read.
    const QPalette scheme = QApplication::palette();
    const QColor back = scheme.color(QPalette::Active, QPalette::ToolTipBase);
    const QColor ink = readableOn(back, scheme.color(QPalette::Active, QPalette::ToolTipText), resultContrast);

    // The same fault again where the notice stands (a keystroke that leaves
    // the box as wrong as it was): the notice stays as it is, and only its
    // time starts again. The pointer is not asked for again: it has not
    // moved the notice while it stood, and typing does not move it.
    const QRect boxArea = onScreen(form_, box);
    const QRect inUseArea = inUse ? onScreen(form_, *inUse) : QRect();
    const bool sameLook = isVisible() && text == this->text() && palette().color(QPalette::Window) == back
                       && palette().color(QPalette::WindowText) == ink;
    lifetime_.start();
    if (sameLook && boxArea == placedBeside_ && inUseArea == placedAwayFrom_)
        return;

    if (text != this->text() || textSize_.isEmpty() || textSize_.width() > wrapWidth() + 1)
        textSize_ = wrapped(text);
    const NoticePlacement placement = place(boxArea, inUseArea, textSize_);
    placedBeside_ = boxArea;
    placedAwayFrom_ = inUseArea;
    if (sameLook && placement == placement_)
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

    takePlacement(placement);
    qApp->installEventFilter(this);
    watchScreen();
    show();

    // Qt tells screen readers of no tooltip window that shows: the showing
    // is announced here, which is what makes a reader speak a notification.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// The width the text wraps at: a balloon's, or less where the screen is
// narrower than a balloon (a phone's page showing one window large), so that
// the notice, its arrow beside it included, stays on it.
int FaultNotice::wrapWidth() const
{
    const QScreen* screen = form_.screen();
    return screen ? qBound(80, screen->geometry().width() - 2 * balloonPadding - arrowLength - 4, maxTextWidth)
                  : maxTextWidth;
}

QSize FaultNotice::wrapped(const QString& text) const
{
    return fontMetrics().boundingRect(QRect(0, 0, wrapWidth(), 10000), Qt::TextWordWrap, text).size() + QSize(1, 0);
}

// The notice's margins, place and shape for where it now stands.
void FaultNotice::takePlacement(const NoticePlacement& placement)
{
    placement_ = placement;
    const int arrowSide = balloonPadding + arrowLength;
    switch (placement_.side) {
    case NoticeSide::Right: setContentsMargins(arrowSide, balloonPadding, balloonPadding, balloonPadding); break;
    case NoticeSide::Left: setContentsMargins(balloonPadding, balloonPadding, arrowSide, balloonPadding); break;
    case NoticeSide::Below: setContentsMargins(balloonPadding, arrowSide, balloonPadding, balloonPadding); break;
    case NoticeSide::Above: setContentsMargins(balloonPadding, balloonPadding, balloonPadding, arrowSide); break;
    }
    setGeometry(placement_.geometry);

    // The balloon and its arrow, without the corners beside the arrow. A
    // page has no shaped windows: there the balloon is drawn on a
    // transparent window instead.
#ifndef Q_OS_WASM
    if (options_.shaped) {
        QBitmap shape(size());
        shape.fill(Qt::color0);
        QPainter painter(&shape);
        painter.setPen(Qt::color1);
        painter.setBrush(Qt::color1);
        painter.drawPolygon(arrowPolygon(placement_));
        painter.drawRect(balloonRect(placement_).adjusted(0, 0, -1, -1));
        painter.end();
        setMask(shape);
    } else {
        clearMask();
    }
#endif
}

// The screen the form is on resized (a page turned or laid out anew): the
// notice is placed and wrapped again for the room it now has.
void FaultNotice::watchScreen()
{
    disconnect(screenResized_);
    if (QScreen* screen = form_.screen())
        screenResized_ = connect(screen, &QScreen::geometryChanged, this, &FaultNotice::placeAgain);
}

// The notice that stands, placed again beside its box where the box, the
// form or the screen has moved or changed: wrapped for the screen's width
// now, on the side that has room now. Its time and the gesture that raised it
// go on as they were.
void FaultNotice::placeAgain()
{
    if (!isVisible() || !box_)
        return;
    formPosition_ = form_.pos();
    const QRect boxArea = onScreen(form_, *box_);
    const QRect inUseArea = inUse_ ? onScreen(form_, *inUse_) : QRect();
    const QSize textSize = wrapped(text());
    const NoticePlacement placement = place(boxArea, inUseArea, textSize);
    placedBeside_ = boxArea;
    placedAwayFrom_ = inUseArea;
    if (textSize == textSize_ && placement == placement_)
        return;
    textSize_ = textSize;
    takePlacement(placement);
    update();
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
    disconnect(screenResized_);
    box_ = nullptr;
    inUse_ = nullptr;
    gestureOpen_ = false;
    hide();
}

// Where the notice goes, from the screen the window is on, the pointer and
// the window's other visible controls.
NoticePlacement FaultNotice::place(const QRect& box, const QRect& inUse, QSize textSize) const
{
    NoticeSituation situation{box, inUse, QCursor::pos(),
                              (form_.screen() ? form_.screen() : QGuiApplication::primaryScreen())->availableGeometry(),
                              textSize, {}};
    for (QWidget* child : form_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == this || child->isWindow() || !child->isVisible())
            continue;
        const bool operable = child->focusPolicy() != Qt::NoFocus || !child->isEnabled();
        situation.neighbours.push_back({onScreen(form_, *child), operable});
    }
    return placeNotice(situation);
}

void FaultNotice::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        const QColor back = palette().color(QPalette::Window);
        const QColor ink = palette().color(QPalette::WindowText);
        painter.setPen(ink);
        painter.setBrush(back);
        painter.drawRect(balloonRect(placement_).adjusted(0, 0, -1, -1));
        const QPolygon tip = arrowPolygon(placement_);
        painter.drawPolygon(tip);
        // The arrow opens into the balloon: no line between them.
        painter.setPen(back);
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
        if (watched == &form_ && form_.pos() != formPosition_) {
            const QVariant placed = form_.property(placedByDesktop);
            if (placed.isValid() && placed.toPoint() == form_.pos()) {
                // The notice goes along, beside its box still, placed for
                // the room the window has where it now stands.
                placeAgain();
            } else {
                dismiss();
            }
        }
        break;
    case QEvent::Resize:
        if (watched == &form_)
            placeAgain();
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
