// SPDX-License-Identifier: GPL-3.0-or-later
// How a stored font and colour word become Qt's, for windows and controls
// alike. System colours follow the application palette at the moment they
// are drawn, so a dark or high-contrast desktop scheme carries through.
#pragma once

#include "shell/description.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

namespace shell {

// The font a stored font description shows in, sized in pixels at 96 dpi.
QFont fontFrom(const FontDescription& font);

// Fills a widget with a colour word: system colours through the palette
// role that stands for them, so that they follow the palette when drawn.
void fillBackground(QWidget& widget, ColorWord color);

// The palette role that stands for a desktop system colour index.
QPalette::ColorRole systemColorRole(int index);

// The colour a colour word shows with the given palette.
QColor resolveColor(ColorWord word, const QPalette& palette);

// The contrast ratio of two colours by their relative luminance, from 1:1
// (the same) to 21:1 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// Below this the scheme's text on a back colour a layout fixes is unreadable.
constexpr double readableContrast = 3.0;
// What the colours the program chooses itself reach: disabled boxes that
// hold results, the fault notice.
constexpr double resultContrast = 4.5;

// `text` where it reaches `minimum` against `back`; otherwise black or
// white, whichever reads better. Where the layout fixes the back colour,
// neither may reach it (white on the stored teal reaches 4.77:1): that is
// the best there is.
QColor readableOn(const QColor& back, const QColor& text, double minimum);

// Small digits are drawn anti-aliased, and the darkest pixel of a thin
// stroke stays lighter than the colour it is drawn in: at the result boxes'
// 11 px a lone "9" was measured at 0.8 of its colour's contrast. A grey
// that must reach a contrast as drawn is chosen this much above it.
constexpr double drawnMargin = 1.5;

// Disabled text on `back`: the scheme's `disabled` grey, moved towards the
// enabled `text` only as far as it takes to reach `minimum` as drawn (its
// colour at drawnMargin times `minimum`), so that it still looks greyed.
QColor readableGrey(const QColor& back, const QColor& disabled, const QColor& text, double minimum);

}  // namespace shell
