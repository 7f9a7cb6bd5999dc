#pragma once

namespace shell {

// Sets the program up (resources, fonts, translations, the user's number
// locale, the window registry) and shows the start prompt. Returns false,
// after telling the user, when a stored window description cannot be read.
bool start();

// The set-up part of start() alone, without showing any window.
bool prepare();

}  // namespace shell
