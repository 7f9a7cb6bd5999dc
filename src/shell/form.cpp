// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/form.h"

#include "shell/announcer.h"
#include "shell/appearance.h"
#include "shell/fault_notice.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QIcon>

#include <algorithm>

namespace shell {

Form::Form(const WindowDescription& description, const numeric::NumberLocale& locale)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | (description.minMaxButtons ? Qt::WindowMinMaxButtonsHint : Qt::WindowFlags())),
      name_(description.name), readAsDialog_(description.readAsDialog), locale_(locale)
{
    setObjectName(description.name);
    setWindowTitle(description.caption);
    if (!description.icon.isEmpty())
        setWindowIcon(QIcon(description.icon));
    setFont(fontFrom(description.font));
    fillBackground(*this, description.backColor);
    setAccessibleDescription(description.accessibleDescription);

    const QSize size(description.width / twipsPerPixel, description.height / twipsPerPixel);
    if (description.manualPosition)
        setGeometry(QRect(QPoint(description.left / twipsPerPixel, description.top / twipsPerPixel), size));
    else
        resize(size);

    buildControls(description);
    if (!description.escapeClicks.isEmpty())
        escapeClicks_ = findChild<QWidget*>(description.escapeClicks, Qt::FindDirectChildrenOnly);
}

void Form::buildControls(const WindowDescription& description)
{
    std::vector<QWidget*> upper, lower;  // buttons and text boxes; labels and images
    std::vector<std::pair<int, QWidget*>> tabStops;
    for (const auto& control : description.controls) {
        switch (control.kind) {
        case ControlKind::Button: {
            auto* button = new CommandButton(control, this);
            upper.push_back(button);
            tabStops.emplace_back(control.tabIndex, button);
            break;
        }
        case ControlKind::TextBox: {
            auto* box = new TextBox(control, this);
            upper.push_back(box);
            tabStops.emplace_back(control.tabIndex, box);
            break;
        }
        case ControlKind::Label:
            lower.push_back(new Label(control, this));
            break;
        case ControlKind::Image:
            lower.push_back(new Image(control, this));
            break;
        case ControlKind::Timer: {
            auto* timer = new QTimer(this);
            timer->setObjectName(control.name);
            timer->setTimerType(Qt::PreciseTimer);
            timer->setInterval(control.interval);
            if (control.enabled)
                timer->start();
            break;
        }
        }
    }

    // Stacking: raise from the bottom up, so that within each group the
    // earlier control ends on top, and every button and box above every
    // label and image.
    for (auto it = lower.rbegin(); it != lower.rend(); ++it)
        (*it)->raise();
    for (auto it = upper.rbegin(); it != upper.rend(); ++it)
        (*it)->raise();

    std::sort(tabStops.begin(), tabStops.end());
    for (size_t i = 1; i < tabStops.size(); ++i)
        QWidget::setTabOrder(tabStops[i - 1].second, tabStops[i].second);
    const auto first = std::find_if(tabStops.begin(), tabStops.end(),
                                    [](const auto& stop) { return stop.second->isEnabled(); });
    if (first != tabStops.end())
        first->second->setFocus(Qt::OtherFocusReason);
}

double Form::convert(QWidget& control, const QString& text) const
{
    try {
        return numeric::TextToNumber(text.toStdString(), locale_);
    } catch (const numeric::NumericFault& fault) {
        throw InputFault{&control, fault};
    }
}

double Form::numberIn(const TextBox& box) const
{
    return convert(const_cast<TextBox&>(box), box.text());
}

double Form::numberIn(const Label& label) const
{
    return convert(const_cast<Label&>(label), label.caption());
}

void Form::writeNumber(TextBox& box, double value) const
{
    box.write(QString::fromStdString(numeric::NumberToText(value, locale_)));
}

void Form::writeNumber(Label& label, double value) const
{
    label.setCaption(QString::fromStdString(numeric::NumberToText(value, locale_)));
}

// The notice stands away from the control the pupil is using: the one that
// holds the window's focus (a click, a double click or a key gives it).
void Form::reportFault(QWidget& control, const numeric::NumericFault& fault, const StepExplanation& explanation)
{
    if (!notice_)
        notice_ = new FaultNotice(*this, noticeOptions_);
    notice_->showAt(control, focusWidget(), faultNoticeText(fault, explanation, locale_));
    emit faultShown(&control, fault.kind());
}

void Form::setNoticeOptions(const NoticeOptions& options)
{
    noticeOptions_ = options;
    if (notice_)
        notice_->setOptions(options);
}

void Form::dismissNotice()
{
    if (notice_)
        notice_->dismiss();
}

bool Form::hasKeyboardControl() const
{
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && widget->isEnabled() && !widget->isHidden()
            && (widget->focusPolicy() & Qt::TabFocus))
            return true;
    }
    return false;
}

bool Form::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        emit activated();
    if (event->type() == QEvent::KeyPress) {
        // Before Qt's own handling, which takes Tab to move the focus among
        // controls, when there are none.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool passing = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
                             || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const auto chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (passing && !(key->modifiers() & chords) && !hasKeyboardControl()) {
            event->accept();
            emit keyboardPassed();
            return true;
        }
    }
    return QWidget::event(event);
}

// Escape anywhere in the window, when its description names a control for
// it, is a click on that control. A box passes Escape on to here.
void Form::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && escapeClicks_
        && !event->isAutoRepeat()) {
        event->accept();
        if (auto* label = qobject_cast<Label*>(escapeClicks_))
            emit label->Click();
        else if (auto* button = qobject_cast<CommandButton*>(escapeClicks_))
            button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A result written into a box (not a label, which may change every second)
// is said with the box's name: the pupil may be elsewhere, and a disabled
// box cannot be reached to be read. Even in the box that holds the focus a
// reader may take the new text for the echo of the key just typed (a
// handler on Change computes as the pupil types), so it is said there too.
void Form::announceResult(QWidget& control)
{
    auto* box = qobject_cast<TextBox*>(&control);
    if (!box)
        return;
    if (!announcer_)
        announcer_ = new Announcer(*this);
    const QString name = box->accessibleName().isEmpty() ? box->objectName() : box->accessibleName();
    announcer_->announce(name + QStringLiteral(": ") + box->text().trimmed());
}

void Form::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closeRequested();
}

}  // namespace shell
