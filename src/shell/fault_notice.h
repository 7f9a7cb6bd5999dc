// SPDX-License-Identifier: GPL-3.0-or-later
// How a handler's numeric fault is shown: the program's own notice, a
// tooltip-like balloon beside the box concerned that stays until the pupil
// acts again.
#pragma once

#include "shell/notice_placement.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace shell {

// How a window's notices behave, as the window's owner sets them.
struct NoticeOptions {
    // How long a notice stays when the pupil does nothing.
    std::chrono::milliseconds lifetime{15000};
    // The balloon in its own shape (a window mask); a platform without
    // window masks (Qt's offscreen one, which says so at every notice)
    // shows it in its rectangle.
    bool shaped = true;
};

// The notice of one window: a window of its own (a tooltip window, so it is
// never activated and has no task-bar entry), parented to the form.
class FaultNotice : public QLabel {
    Q_OBJECT
public:
    FaultNotice(QWidget& form, const NoticeOptions& options);

    // Takes effect from the next notice shown.
    void setOptions(const NoticeOptions& options);

    // Shows `text` beside `box`, away from the pointer and from `inUse`, the
    // control of the gesture that raised the fault. Replaces what was shown;
    // the same text at the same place leaves the notice as it stands.
    void showAt(QWidget& box, QWidget* inUse, const QString& text);
    void dismiss();

    // A window's dynamic property (a QPoint): the position the desktop itself
    // last gave the window, as a page's layout does when the page is resized
    // or turned. A move there is no action of the pupil's: the notice stays.
    static constexpr const char* placedByDesktop = "placedByDesktop";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    NoticePlacement place(const QRect& box, const QRect& inUse, QSize textSize) const;
    int wrapWidth() const;
    QSize wrapped(const QString& text) const;
    void takePlacement(const NoticePlacement& placement);
    void placeAgain();
    void watchScreen();
    void dismissAfterKey();

    QWidget& form_;
    NoticeOptions options_;
    QPointer<QWidget> box_;
    QPointer<QWidget> inUse_;
    bool gestureOpen_ = false;  // the second click of the raising double click may still come
    QPoint formPosition_;
    NoticePlacement placement_{};
    QTimer lifetime_;
    QSize textSize_;           // of the text shown, as wrapped
    QRect placedBeside_;       // the box and the control in use, on the screen, when it was placed
    QRect placedAwayFrom_;
    bool keyPending_ = false;  // a key was pressed; its handler has not shown the notice again
    QMetaObject::Connection screenResized_;  // the room of the form's screen, while the notice stands
};

}  // namespace shell
