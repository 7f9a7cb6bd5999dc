// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows by their registry names: each one's stored
// description is resources/windows/NAME.json, whose "name" is the registry
// name and whose "codeName" is the constant's name here; its top-level
// widget is named so. Code and tests take the names from here, the scripts
// from the descriptions; tst_descriptions fails when the two part.
#pragma once

#include <string_view>

namespace app::names {

inline constexpr const char* startPrompt = "yfxfkj";
inline constexpr const char* mainPage = "Ukfdyfz";
inline constexpr const char* pythagoras = "frm1";
inline constexpr const char* quadratic = "Ur";
inline constexpr const char* calculator = "Calc";
inline constexpr const char* figureChooser = "Form2";
inline constexpr const char* triangle = "Form1";
inline constexpr const char* rectangle = "Form3";
inline constexpr const char* trapezoid = "Form4";
inline constexpr const char* helpHub = "Tipboard";
inline constexpr const char* quadraticHelp = "Help11";
inline constexpr const char* farewell = "Games";
inline constexpr const char* clock = "Xfcbrb";

// Every window: its name in the code and its registry name.
struct Named {
    std::string_view codeName;
    std::string_view name;
};
inline constexpr Named all[] = {
    {"startPrompt", startPrompt},
    {"mainPage", mainPage},
    {"pythagoras", pythagoras},
    {"quadratic", quadratic},
    {"calculator", calculator},
    {"figureChooser", figureChooser},
    {"triangle", triangle},
    {"rectangle", rectangle},
    {"trapezoid", trapezoid},
    {"helpHub", helpHub},
    {"quadraticHelp", quadraticHelp},
    {"farewell", farewell},
    {"clock", clock},
};

}  // namespace app::names
