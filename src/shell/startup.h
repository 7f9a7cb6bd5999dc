#pragma once

#include <QTime>

#include <functional>

namespace shell {

// Sets the program up (resources, fonts, translations, the user's number
// locale, the window registry) and shows the start prompt. Returns false,
// after telling the user, when a stored window description cannot be read.
bool start();

// The set-up part of start() alone, without showing any window. The clock
// reads the time of day from `timeOfDay`, the system's clock when empty.
bool prepare(std::function<QTime()> timeOfDay = {});

}  // namespace shell
