// SPDX-License-Identifier: GPL-3.0-or-later
// A loaded window: a top-level widget built from its stored description,
// whose objectName is its registry name and whose children are its controls.
// Computing windows derive from it and bind their handlers in their
// constructors, after the controls hold their stored texts.
#pragma once

#include "numeric/number_text.h"
#include "shell/controls.h"
#include "shell/description.h"
#include "shell/fault_notice.h"
#include "shell/fault_words.h"

#include <QTimer>
#include <QWidget>

namespace shell {

class Announcer;

class Form : public QWidget {
    Q_OBJECT
public:
    Form(const WindowDescription& description, const numeric::NumberLocale& locale);

    QString name() const { return name_; }
    // How the window's fault notice behaves: its owner says.
    void setNoticeOptions(const NoticeOptions& options);
    // A screen reader presents the window as a dialog rather than a frame.
    bool readAsDialog() const { return readAsDialog_; }

    // The window's control of that name and kind. A window class lists the
    // controls it uses (controlsUsed), and start-up has checked that the
    // description holds each of them.
    template <class Control>
    Control* control(const char* name) const
    {
        auto* found = findChild<Control*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        Q_ASSERT_X(found, "Form::control", name);
        return found;
    }
    TextBox* textBox(const char* name) const { return control<TextBox>(name); }
    Label* label(const char* name) const { return control<Label>(name); }
    CommandButton* button(const char* name) const { return control<CommandButton>(name); }
    QTimer* timer(const char* name) const { return control<QTimer>(name); }

signals:
    // The window's Load event: raised once it is built, before the operation
    // that loaded it takes effect.
    void Load();
    // The close box, the system menu's close or the close key.
    void closeRequested();
    // A handler stopped on a NumericFault; the notice is shown at `box`.
    void faultShown(QWidget* box, numeric::FaultKind kind);
    // The window has no control that takes the keyboard, and Tab, Shift+Tab
    // or Return was pressed in it: the keyboard is for another window.
    void keyboardPassed();
    // The window became the active one.
    void activated();

protected:
    // The conversions at the edge between a control's text and a number.
    // A text that does not convert stops the handler with the fault shown
    // at that control.
    double numberIn(const TextBox& box) const;
    double numberIn(const Label& label) const;
    void writeNumber(TextBox& box, double value) const;
    void writeNumber(Label& label, double value) const;

    // Runs a handler's steps. A NumericFault stops them: a conversion fault
    // is shown at the control it came from, an arithmetic fault at
    // `resultControl`, the one the handler would have written. A run that
    // ends well takes the window's notice away, and a screen reader hears
    // the box it wrote, once, however many runs the write raised inside it.
    template <class Steps>
    void calculate(QWidget& resultControl, Steps&& steps)
    {
        const Nesting nesting(calculating_);
        try {
            steps();
            dismissNotice();
            if (calculating_ == 1)
                announceResult(resultControl);
        } catch (const InputFault& fault) {
            reportFault(*fault.control, fault.fault, {});
        } catch (const ExplainedFault& fault) {
            reportFault(resultControl, fault.fault, fault.explanation);
        } catch (const numeric::NumericFault& fault) {
            reportFault(resultControl, fault, {});
        }
    }

    // One arithmetic step whose fault the window can tell in its own words.
    template <class Operation>
    static double explained(const StepExplanation& explanation, Operation&& operation)
    {
        try {
            return operation();
        } catch (const numeric::NumericFault& fault) {
            throw ExplainedFault{fault, explanation};
        }
    }

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct InputFault {
        QWidget* control;
        numeric::NumericFault fault;
    };
    struct ExplainedFault {
        numeric::NumericFault fault;
        StepExplanation explanation;
    };
    struct Nesting {
        explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        int& depth_;
    };
    void announceResult(QWidget& control);
    double convert(QWidget& control, const QString& text) const;
    void reportFault(QWidget& control, const numeric::NumericFault& fault, const StepExplanation& explanation);
    void dismissNotice();
    void buildControls(const WindowDescription& description);
    bool hasKeyboardControl() const;

    QString name_;
    bool readAsDialog_ = false;
    const numeric::NumberLocale& locale_;
    NoticeOptions noticeOptions_;
    FaultNotice* notice_ = nullptr;  // made at the window's first fault
    QWidget* escapeClicks_ = nullptr;  // the label or button that Escape clicks
    int calculating_ = 0;              // handlers' runs under way, one inside another
    Announcer* announcer_ = nullptr;   // made at the window's first result
};

}  // namespace shell
