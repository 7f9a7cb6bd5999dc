// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/appearance.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace shell {

QFont fontFrom(const FontDescription& description)
{
    // The layouts name faces a free desktop lacks. Asked for a face that is
    // not installed, Qt has fontconfig sort a whole fallback list each time it
    // loads a font, so the font is asked for by the face that stands in for
    // it (the set-up installs those); Qt's substitution table records them.
    QFont font(QFont::substitute(description.face));
    // Pixel sizes at 96 dpi, as the layouts were drawn; a scale factor then
    // scales whole windows rather than only their texts.
    font.setPixelSize(qMax(1, qRound(description.pointSize * 96.0 / 72.0)));
    font.setBold(description.bold);
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strikethrough);
    return font;
}

void fillBackground(QWidget& widget, ColorWord color)
{
    widget.setAutoFillBackground(true);
    if (color.isSystem()) {
        widget.setBackgroundRole(systemColorRole(color.systemIndex()));
        return;
    }
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, resolveColor(color, palette));
    widget.setPalette(palette);
    widget.setBackgroundRole(QPalette::Window);
}

QPalette::ColorRole systemColorRole(int index)
{
    switch (index) {
    case 1: case 12: return QPalette::Dark;         // desktop, application workspace
    case 2: case 13: return QPalette::Highlight;    // active caption, selection highlight
    case 3: return QPalette::Mid;                   // inactive caption
    case 5: return QPalette::Base;                  // window background
    case 6: case 21: return QPalette::Shadow;       // window frame, dark 3D shadow
    case 7: case 18: return QPalette::ButtonText;   // menu text, button text
    case 8: return QPalette::Text;                  // window text
    case 9: case 14: return QPalette::HighlightedText;
    case 10: return QPalette::Window;               // active border: the frame's face
    case 16: return QPalette::Dark;                 // button shadow
    case 19: return QPalette::WindowText;
    case 20: return QPalette::Light;                // button highlight
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Button;               // 0, 4, 11, 15: faces of bars, menus and buttons
    }
}

QColor resolveColor(ColorWord word, const QPalette& palette)
{
    if (word.isSystem())
        return palette.color(QPalette::Active, systemColorRole(word.systemIndex()));
    // &H00BBGGRR&: red in the lowest byte.
    return QColor(int(word.word & 0xFF), int((word.word >> 8) & 0xFF), int((word.word >> 16) & 0xFF));
}

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color)
{
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& back, const QColor& text, double minimum)
{
    if (contrastRatio(back, text) >= minimum)
        return text;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(back, black) >= contrastRatio(back, white) ? black : white;
}

QColor readableGrey(const QColor& back, const QColor& disabled, const QColor& text, double minimum)
{
    const QColor target = readableOn(back, text, minimum);
    minimum *= drawnMargin;
    if (contrastRatio(back, disabled) >= minimum)
        return disabled;
    constexpr int steps = 256;
    for (int step = 1; step <= steps; ++step) {
        const double t = double(step) / steps;
        const QColor grey = QColor::fromRgbF(float(disabled.redF() + (target.redF() - disabled.redF()) * t),
                                             float(disabled.greenF() + (target.greenF() - disabled.greenF()) * t),
                                             float(disabled.blueF() + (target.blueF() - disabled.blueF()) * t));
        // Compared as it will be drawn, in whole 8-bit channels.
        const QColor drawn(grey.rgb());
        if (contrastRatio(back, drawn) >= minimum)
            return drawn;
    }
    return target;
}

}  // namespace shell
