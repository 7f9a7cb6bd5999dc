#include "shell/colors.h"

namespace shell {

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

}  // namespace shell
