// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/clock_window.h"

#include "numeric/arithmetic.h"

#include <algorithm>
#include <cstdlib>

using namespace numeric;

namespace clockface {

ClockWindow::ClockWindow(const shell::WindowDescription& description, const NumberLocale& locale,
                         std::function<QTime()> timeOfDay)
    : Form(description, locale),
      Label1(label("Label1")), Label2(label("Label2")), Label3(label("Label3")), Timer1(timer("Timer1")),
      timeOfDay_(std::move(timeOfDay))
{
    connect(this, &Form::Load, this, &ClockWindow::Form_Load);
    connect(Timer1, &QTimer::timeout, this, &ClockWindow::Timer1_Timer);
}

// Three separate readings of the time of day, seconds first.
void ClockWindow::Form_Load()
{
    setWindowTitle(QStringLiteral("Часики"));
    writeNumber(*Label1, timeOfDay_().second());
    writeNumber(*Label2, timeOfDay_().minute());
    writeNumber(*Label3, timeOfDay_().hour());
    Timer1->start();
    PadClockLabels();
}

// One second more, carried into the minutes and the hours; each value read
// back from its label as it stands. Then the count is held to the time of
// day, so that a late or dropped tick, a stopped or suspended program or a
// change of the system clock leaves the display wrong for one tick at most.
void ClockWindow::Timer1_Timer()
{
    calculate(*Label1, [&] {
        writeNumber(*Label1, add(numberIn(*Label1), 1));
        if (numberIn(*Label1) > 59) {
            Label1->setCaption(QStringLiteral("0"));
            writeNumber(*Label2, add(numberIn(*Label2), 1));
        }
        if (numberIn(*Label2) > 59) {
            Label2->setCaption(QStringLiteral("0"));
            writeNumber(*Label3, add(numberIn(*Label3), 1));
        }
        if (numberIn(*Label3) > 23)
            Label3->setCaption(QStringLiteral("0"));
        PadClockLabels();
        keepToTimeOfDay();
    });
}

// One reading of the time of day against what the labels show, apart by
// the shorter way round the day: a second either way is the jitter of the
// ticks against the readings and leaves the count alone; two or more write
// the reading in, as the load does.
void ClockWindow::keepToTimeOfDay()
{
    constexpr int day = 24 * 60 * 60;
    const QTime now = timeOfDay_();
    const int shown = int(numberIn(*Label3)) * 3600 + int(numberIn(*Label2)) * 60 + int(numberIn(*Label1));
    const int apart = std::abs(now.msecsSinceStartOfDay() / 1000 - shown) % day;
    if (std::min(apart, day - apart) < 2)
        return;
    writeNumber(*Label1, now.second());
    writeNumber(*Label2, now.minute());
    writeNumber(*Label3, now.hour());
    PadClockLabels();
}

// At most one "0" in front of each label per call.
void ClockWindow::PadClockLabels()
{
    for (shell::Label* label : {Label1, Label2, Label3})
        if (label->caption().size() < 2)
            label->setCaption(QStringLiteral("0") + label->caption());
}

}  // namespace clockface
