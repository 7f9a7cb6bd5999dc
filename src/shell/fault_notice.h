// How a handler's numeric fault is shown: the program's own notice, a
// tooltip-like balloon beside the box concerned that stays until the pupil
// acts again.
#pragma once

#include "numeric/number_text.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace shell {

// What a window can tell, in its own words, of one of its steps when it
// fails: which of its numbers made it fail, for each kind it knows the cause
// of. An empty text leaves the notice's general words.
struct StepExplanation {
    QString divisionByZero;    // after «Деление на ноль: »
    QString invalidOperation;  // after «Недопустимая операция: »
};

// The notice's text: its opening phrase by the fault's kind, then what
// happened, by what the window tells of the step or else by the step.
QString faultNoticeText(const numeric::NumericFault& fault, const StepExplanation& explanation,
                        const numeric::NumberLocale& locale);

// The notice of one window: a window of its own (a tooltip window, so it is
// never activated and has no task-bar entry), parented to the form.
class FaultNotice : public QLabel {
    Q_OBJECT
public:
    explicit FaultNotice(QWidget& form);

    // Shows `text` beside `box`, away from the pointer and from `inUse`, the
    // control of the gesture that raised the fault. Replaces what was shown;
    // the same text at the same place leaves the notice as it stands.
    void showAt(QWidget& box, QWidget* inUse, const QString& text);
    void dismiss();

    // How long a notice stays when the pupil does nothing, in milliseconds.
    static constexpr int lifetimeMs = 15000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Side { Right, Below, Left, Above };  // where the balloon stands from its box
    struct Placement {
        Side side;
        QRect geometry;  // on the screen
        int arrowAt;     // along the side facing the box, from the balloon's edge
    };
    Placement place(const QRect& box, const QRect& inUse, QSize textSize) const;
    QRect balloonRect() const;
    QPolygon arrow() const;
    void dismissAfterKey();

    QWidget& form_;
    QPointer<QWidget> inUse_;
    bool gestureOpen_ = false;  // the second click of the raising double click may still come
    QPoint formPosition_;
    Placement placement_{};
    QTimer lifetime_;
    QSize textSize_;           // of the text shown, as wrapped
    QRect placedBeside_;       // the box and the control in use, on the screen, when it was placed
    QRect placedAwayFrom_;
    bool keyPending_ = false;  // a key was pressed; its handler has not shown the notice again
};

// Screen readers hear a notice as a notification; once, at start-up.
void installFaultNoticeAccessibility();

}  // namespace shell
