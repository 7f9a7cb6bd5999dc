#include "shell/form.h"

#include "shell/appearance.h"

#include <QCloseEvent>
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
        notice_ = new FaultNotice(*this);
    notice_->showAt(control, focusWidget(), faultNoticeText(fault, explanation, locale_));
    emit faultShown(&control, fault.kind());
}

void Form::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closeRequested();
}

}  // namespace shell
