// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/form.h"

#include <QTime>

#include <functional>

// Not `clock`: the C library's clock() owns that name at global scope.
namespace clockface {

// The clock: reads the time of day from `timeOfDay` when it loads, then
// counts one second per tick of Timer1 in its three labels (hours, minutes,
// seconds), and at each tick puts the time of day in once the count has
// drifted two seconds or more from it.
class ClockWindow : public shell::Form {
    Q_OBJECT
public:
    static constexpr shell::ControlUse controlsUsed[] = {
        {"Label1", shell::ControlKind::Label},
        {"Label2", shell::ControlKind::Label},
        {"Label3", shell::ControlKind::Label},
        {"Timer1", shell::ControlKind::Timer},
    };

    ClockWindow(const shell::WindowDescription& description, const numeric::NumberLocale& locale,
                std::function<QTime()> timeOfDay);

private:
    void Form_Load();
    void Timer1_Timer();
    void PadClockLabels();
    void keepToTimeOfDay();

    shell::Label* Label1;  // seconds
    shell::Label* Label2;  // minutes
    shell::Label* Label3;  // hours
    QTimer* Timer1;
    std::function<QTime()> timeOfDay_;
};

}  // namespace clockface
