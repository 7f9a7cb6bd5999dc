// Colour words resolved to colours. System colours follow the application
// palette at the moment they are drawn, so a dark or high-contrast desktop
// scheme carries through.
#pragma once

#include "shell/description.h"

#include <QColor>
#include <QPalette>

namespace shell {

// The palette role that stands for a desktop system colour index.
QPalette::ColorRole systemColorRole(int index);

// The colour a colour word shows with the given palette.
QColor resolveColor(ColorWord word, const QPalette& palette);

}  // namespace shell
