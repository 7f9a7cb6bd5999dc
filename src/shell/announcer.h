// SPDX-License-Identifier: GPL-3.0-or-later
// What the shell tells a screen reader itself, beside what Qt tells it of
// the widgets: a text as it happens, and silence while a window is built.
#pragma once

#include <QObject>
#include <QString>

class QAccessibleEvent;
class QWidget;

namespace shell {

// Tells a screen reader one text as it happens, with neither the focus nor
// anything on the screen moving: a notification of the window it belongs
// to, which a reader speaks as it appears ("notification Площадь: 12").
class Announcer : public QObject {
    Q_OBJECT
public:
    explicit Announcer(QWidget& window);

    void announce(const QString& text);
    QString text() const { return text_; }
    QWidget& window() const { return window_; }

private:
    QWidget& window_;
    QString text_;
};

// While it lives, nothing is told to a screen reader. A window being built
// is not on the screen yet, and what its building would tell (names given,
// texts put in, a box's caret set to its start) Orca takes for where the
// pupil is: it then moves its focus into the window silently and does not
// read the window when it opens. Orca reads the window as it opens.
class QuietToScreenReaders {
public:
    QuietToScreenReaders();
    ~QuietToScreenReaders();
    QuietToScreenReaders(const QuietToScreenReaders&) = delete;
    QuietToScreenReaders& operator=(const QuietToScreenReaders&) = delete;

private:
    void (*previous_)(QAccessibleEvent*);
};

}  // namespace shell
