// SPDX-License-Identifier: GPL-3.0-or-later
// The tree the program hands to the page's mirror.js (as JSON, each time it
// changes): the one definition both sides name. Places are [x, y, width,
// height] in the desktop's pixels: a window's on the screen, a control's and
// a task-bar button's within their window or bar.
//
//   screen      place                the desktop's screen
//   windows     [window]             the visible windows that are not
//                                    minimised, in the task bar's order
//     id        string               the window's registry name
//     name, description  string      as a screen reader reads the window
//     place     place                its frame
//     readsTexts  bool               a dialog, read with its texts as it opens
//     controls  [control]            in reading order
//       id      string               "WINDOW/CONTROL"
//       kind    "button" | "textbox" | "image" | "text"
//       name, description  string
//       value   string               a text box's text
//       selection [start, end, caret]  a text box's selection (start equal
//                                    to end where nothing is selected) and
//                                    caret, in characters of its text
//       disabled, readOnly  bool
//       place   place
//   focus       string               the id that holds Qt's focus: a
//                                    control's, or the active window's
//   taskBar     (while it shows)
//     name, description  string
//     place     place
//     buttons   [button]
//       id      string               "taskbar/WINDOW"
//       name    string               the window's caption
//       description  string          what is told of a minimised window
//       pressed, minimised  bool
//       place   place
//   status      {text, count}        the result said last; a new count says
//                                    it again
//   alert       {text, count, place} the fault notice shown
//
// What the page hands back for a text box (schoolmathMirrorEdit) is the
// box's value and selection after the edit, as {value, selection}.
#pragma once

#include <QLatin1String>

namespace browser::tree {

constexpr QLatin1String screen{"screen"};
constexpr QLatin1String windows{"windows"};
constexpr QLatin1String id{"id"};
constexpr QLatin1String name{"name"};
constexpr QLatin1String description{"description"};
constexpr QLatin1String place{"place"};
constexpr QLatin1String readsTexts{"readsTexts"};
constexpr QLatin1String controls{"controls"};
constexpr QLatin1String kind{"kind"};
constexpr QLatin1String value{"value"};
constexpr QLatin1String selection{"selection"};
constexpr QLatin1String disabled{"disabled"};
constexpr QLatin1String readOnly{"readOnly"};
constexpr QLatin1String focus{"focus"};
constexpr QLatin1String taskBar{"taskBar"};
constexpr QLatin1String buttons{"buttons"};
constexpr QLatin1String pressed{"pressed"};
constexpr QLatin1String minimised{"minimised"};
constexpr QLatin1String status{"status"};
constexpr QLatin1String alert{"alert"};
constexpr QLatin1String text{"text"};
constexpr QLatin1String count{"count"};

// The kinds of control elements, and the prefix of a task-bar button's id.
constexpr QLatin1String buttonKind{"button"};
constexpr QLatin1String textBoxKind{"textbox"};
constexpr QLatin1String imageKind{"image"};
constexpr QLatin1String textKind{"text"};
constexpr QLatin1String taskBarPrefix{"taskbar/"};

}  // namespace browser::tree
