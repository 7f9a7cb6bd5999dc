// SPDX-License-Identifier: GPL-3.0-or-later
// A window's stored description: the layout data read from resources, in
// the units of the layouts (twips, colour words, point sizes).
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace shell {

// A colour word: &H00BBGGRR& is a fixed colour, &H800000nn& system colour nn.
struct ColorWord {
    quint32 word = 0x8000000F;
    bool isSystem() const { return (word & 0x80000000u) != 0; }
    int systemIndex() const { return int(word & 0xFFu); }
    static ColorWord parse(const QString& text);  // throws std::invalid_argument
};

struct FontDescription {
    QString face = QStringLiteral("MS Sans Serif");
    double pointSize = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
};

enum class ControlKind { Button, TextBox, Label, Timer, Image };

struct ControlDescription {
    QString name;
    ControlKind kind = ControlKind::Label;
    int left = 0, top = 0, width = 0, height = 0;  // twips
    QString text;                                  // caption or text
    FontDescription font;                          // already resolved to the window's when not stored
    ColorWord backColor;                           // text boxes and labels
    int tabIndex = -1;                             // buttons and text boxes
    bool enabled = true;                           // text boxes and timers
    bool centred = false;                          // labels
    bool singleBorder = false;                     // labels
    int interval = 0;                              // timers, ms
    QString picture;                               // images
    QString accessibleName;                        // what a screen reader calls it; empty: its caption
    QString accessibleDescription;                 // what a screen reader adds after the name
};

struct WindowDescription {
    QString name;
    QString caption;
    int left = 0, top = 0, width = 0, height = 0;  // twips, client area
    ColorWord backColor;
    QString icon;
    bool minMaxButtons = false;
    bool manualPosition = true;
    FontDescription font;
    QString accessibleDescription;                 // what the window is for, for a screen reader
    bool readAsDialog = false;                     // a screen reader presents it as a dialog, not a frame
    // A window without a control that takes the keyboard hands Tab,
    // Shift+Tab and Return to the first of these windows that is shown.
    QStringList keyboardPassesTo;
    QString escapeClicks;                          // the label or button whose Click Escape raises; empty: none
    std::vector<ControlDescription> controls;      // stacking order, top first within each group
};

class DescriptionError : public std::runtime_error {
public:
    DescriptionError(const QString& file, const QString& fault);
    QString file;
    QString fault;
};

// Where a window's description is stored: :/windows/NAME.json.
QString descriptionFile(const QString& windowName);
// Reads and checks that file. Throws DescriptionError naming the file and
// what is wrong with it.
WindowDescription loadDescription(const QString& windowName);
// The window's control of that name, or null.
const ControlDescription* findControl(const WindowDescription& window, QLatin1String name);
WindowDescription parseDescription(const QByteArray& json, const QString& file);

inline constexpr int twipsPerPixel = 15;

// A control that a window's code uses, by name and kind: its description
// must hold it.
struct ControlUse {
    const char* name;
    ControlKind kind;
};

// Throws DescriptionError, naming the window's file and the control, unless
// the description holds a control of that name and kind. `user` says what
// uses it: "the window's code" or a navigation row's handler.
void requireControl(const WindowDescription& description, ControlUse use, const QString& user);

}  // namespace shell
