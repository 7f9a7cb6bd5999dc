// How a handler's numeric fault is shown: the program's own notice, a
// tooltip-like balloon beside the box concerned that stays until the pupil
// acts again.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace shell {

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
    static Placement beside(Side side, const QRect& box, QSize textSize, const QRect& screen);
    static std::pair<QRect, QRect> covered(const Placement& placement);  // the balloon, the arrow
    qint64 cost(const Placement& placement, const QRect& box, const QRect& inUse, QPoint pointer) const;
    qint64 controlsCovered(const QRect& area) const;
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

}  // namespace shell
