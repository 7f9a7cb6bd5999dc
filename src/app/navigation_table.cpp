// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/navigation_table.h"

#include "app/window_names.h"

namespace app {

namespace {
// Short names for the four operations, so that a row below reads as its list of moves; inside the
// unnamed namespace they cannot clash with another source file's names.
constexpr auto Show = shell::WindowOperation::Show;
constexpr auto Hide = shell::WindowOperation::Hide;
constexpr auto Minimise = shell::WindowOperation::Minimise;
constexpr auto Unload = shell::WindowOperation::Unload;
}  // namespace

// Built on the first call and shared by later ones: startup.cpp's builder passes it to
// bindNavigation() for each window it makes, and compose() hands the same rows to
// checkNavigation(), so what is checked is what is bound.
const shell::NavigationTable& navigationTable()
{
    using namespace names;
    // A row gives the window, the control, the handler's name and the moves. Control names repeat
    // between windows, so "Command1" means something only together with its window: on startPrompt
    // it shows mainPage and clock and hides the prompt, on triangle it leads back to mainPage.
    // Spellings such as "Forrm2" must match the window descriptions, or compose() throws
    // DescriptionError and start() returns false. The calculator is minimised on leaving where the
    // other windows are hidden.
    static const shell::NavigationTable rows = {
        {startPrompt, "Command1", "Command1_Click", {{Show, mainPage}, {Hide, startPrompt}, {Show, clock}}},
        {startPrompt, "Command2", "Command2_Click", {{Hide, startPrompt}}},
        {mainPage, "Command1", "Command1_Click", {{Show, pythagoras}, {Hide, mainPage}}},
        {mainPage, "Command2", "Command2_Click", {{Show, quadratic}, {Hide, mainPage}}},
        {mainPage, "Command3", "Command3_Click", {{Show, calculator}, {Hide, mainPage}}},
        {mainPage, "Command4", "Command4_Click", {{Show, figureChooser}, {Hide, mainPage}}},
        {mainPage, "Help", "Help_Click", {{Show, helpHub}, {Hide, mainPage}}},
        {mainPage, "Command5", "Command5_Click", {{Hide, mainPage}, {Show, farewell}}},
        {mainPage, "Command6", "Command6_Click",
         {{Hide, mainPage}, {Show, farewell}, {Hide, clock}, {Unload, startPrompt}}},
        {calculator, "Forrm2", "Forrm2_Click", {{Minimise, calculator}, {Show, mainPage}}},
        {quadratic, "Forrm2", "Forrm2_Click", {{Show, mainPage}, {Hide, quadratic}}},
        {pythagoras, "Command1", "Command1_Click", {{Hide, pythagoras}, {Show, mainPage}}},
        {helpHub, "Command1", "Command1_Click", {{Hide, helpHub}, {Show, mainPage}}},
        {helpHub, "Help1", "Help1_Click", {{Show, quadraticHelp}}},
        {figureChooser, "Command1", "Command1_Click", {{Hide, figureChooser}, {Show, triangle}}},
        {figureChooser, "Command2", "Command2_Click", {{Hide, figureChooser}, {Show, rectangle}}},
        {figureChooser, "Command3", "Command3_Click", {{Hide, figureChooser}, {Show, trapezoid}}},
        {figureChooser, "Command4", "Command4_Click", {{Hide, figureChooser}, {Show, mainPage}}},
        {triangle, "Command1", "Command1_Click", {{Hide, triangle}, {Show, mainPage}}},
        {triangle, "Command2", "Command2_Click", {{Hide, triangle}, {Show, figureChooser}}},
        {rectangle, "Command1", "Command1_Click", {{Hide, rectangle}, {Show, mainPage}}},
        {rectangle, "Command2", "Command2_Click", {{Show, figureChooser}, {Hide, rectangle}}},
        {trapezoid, "Command1", "Command1_Click", {{Hide, trapezoid}, {Show, mainPage}}},
        {trapezoid, "Command2", "Command2_Click", {{Hide, trapezoid}, {Show, figureChooser}}},
        {farewell, "Label2", "Label2_Click", {{Hide, farewell}}},
    };
    return rows;
}

}  // namespace app
