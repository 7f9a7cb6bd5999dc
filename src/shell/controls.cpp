// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls.h"

#include "shell/appearance.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace shell {

QRect pixelRect(const ControlDescription& control)
{
    return QRect(control.left / twipsPerPixel, control.top / twipsPerPixel,
                 control.width / twipsPerPixel, control.height / twipsPerPixel);
}

namespace {

void placeControl(QWidget& widget, const ControlDescription& description)
{
    widget.setObjectName(description.name);
    widget.setGeometry(pixelRect(description));
    widget.setFont(fontFrom(description.font));
    if (!description.accessibleName.isEmpty())
        widget.setAccessibleName(description.accessibleName);
    widget.setAccessibleDescription(description.accessibleDescription);
}

}  // namespace

// ---- command button

CommandButton::CommandButton(const ControlDescription& description, QWidget* parent)
    : QPushButton(description.text, parent)
{
    placeControl(*this, description);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, &CommandButton::Click);
}

void CommandButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.setClipRect(rect());
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                          option.palette, isEnabled(), caption, QPalette::ButtonText);
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    // Outside a dialog Qt clicks a button on Space only.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// ---- text box

// The stored text goes in once the box has its own font, so that it is laid
// out once.
TextBox::TextBox(const ControlDescription& description, QWidget* parent)
    : QLineEdit(parent), backColor_(description.backColor)
{
    placeControl(*this, description);
    setText(description.text);
    setCursorPosition(0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setEnabled(description.enabled);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    applyColors();
    // Connected after the stored text is in, so building raises no Change.
    // Qt also signals an edit that leaves the text as it was (a selection
    // typed over with the same text); that is no change.
    changedText_ = text();
    connect(this, &QLineEdit::textChanged, this, [this](const QString& now) {
        if (now == changedText_)
            return;
        changedText_ = now;
        emit Change();
    });
}

// Whatever was written shows from its first character: Qt leaves the caret
// at the end, which scrolls a long text to its end and hides its sign.
void TextBox::write(const QString& text)
{
    if (text != this->text())
        setText(text);
    setCursorPosition(0);
}

// The box's own back colour; the scheme's text on it, black or white where
// that would be unreadable on a back colour the layout fixes; and disabled
// text (the results of a disabled box) in a grey that can still be read.
void TextBox::applyColors()
{
    const QPalette scheme = QApplication::palette();
    const QColor back = resolveColor(backColor_, scheme);
    QColor text = scheme.color(QPalette::Active, QPalette::Text);
    if (!backColor_.isSystem())
        text = readableOn(back, text, readableContrast);
    QPalette palette = this->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, back);
    for (auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, text);
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     readableGrey(back, scheme.color(QPalette::Disabled, QPalette::Text), text, resultContrast));
    setPalette(palette);
}

bool TextBox::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColors();
    return QLineEdit::event(event);
}

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (releaseEndsDoubleClick_) {
        releaseEndsDoubleClick_ = false;
        return;
    }
    if (rect().contains(event->position().toPoint()))
        emit Click();
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    releaseEndsDoubleClick_ = true;
    emit DblClick();
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || returnKey_ == ReturnKey::Nothing || event->modifiers() & ~Qt::KeypadModifier) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Taken here, so that it does not pass on to the window; held down, it
    // does not repeat the gesture.
    event->accept();
    if (event->isAutoRepeat())
        return;
    emit Click();
    if (returnKey_ == ReturnKey::DoubleClick)
        emit DblClick();
}

// ---- label

Label::Label(const ControlDescription& description, QWidget* parent)
    : QLabel(parent), backColor_(description.backColor)
{
    placeControl(*this, description);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment((description.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    setIndent(0);
    setMargin(0);
    if (description.singleBorder) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
    setFocusPolicy(Qt::NoFocus);
    setForegroundRole(QPalette::ButtonText);
    fillBackground(*this, description.backColor);
    applyColors();
    setAttribute(Qt::WA_NoMousePropagation);
    setText(description.text);
}

// On a back colour the layout fixes, the scheme's button text where it can
// be read, black or white where it cannot.
void Label::applyColors()
{
    if (backColor_.isSystem())
        return;
    const QPalette scheme = QApplication::palette();
    const QColor text = readableOn(resolveColor(backColor_, scheme),
                                   scheme.color(QPalette::Active, QPalette::ButtonText), readableContrast);
    QPalette palette = this->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::ButtonText, text);
    setPalette(palette);
}

bool Label::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColors();
    return QLabel::event(event);
}

void Label::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

// ---- image

Image::Image(const ControlDescription& description, QWidget* parent)
    : QLabel(parent)
{
    placeControl(*this, description);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    setPixmap(QPixmap(description.picture));
}

void Image::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

}  // namespace shell
