// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tests share: the system started afresh for each test,
// windows and controls found by objectName, and mouse input sent through
// the window as the window system sends it.
#pragma once

#include "app/window_names.h"
#include "drive.h"
#include "numeric/number_text.h"
#include "shell/controls.h"
#include "shell/registry.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QRect>
#include <QTest>
#include <QTime>
#include <QWidget>

namespace testing {

// The windows' registry names, as the program spells them.
namespace names = app::names;

// The text with each word that names a window in window_names.h
// ("calculator", "mainPage") put as the registry spells it: a table of
// cases can say "mainPage/Command3" or "calculator/C:Overflow" and
// take the names from the program.
QString named(const QString& text);
QStringList namedAll(const QStringList& texts);

inline const numeric::NumberLocale englishNumbers{".", ","};
inline const numeric::NumberLocale russianNumbers{",", "\xC2\xA0"};
inline const numeric::NumberLocale germanNumbers{",", "."};
inline const QString nbsp(QChar(0x00A0));  // the Russian digit-group separator

// "ru" for the Russian separators, anything else the English ones.
inline const numeric::NumberLocale& numbersFor(const QString& locale)
{
    return locale == QLatin1String("ru") ? russianNumbers : englishNumbers;
}

using drive::settle;

// One run of the system: prepared as at start-up, every window unloaded,
// the end of the system recorded instead of quitting, tooltips and fault
// notices shown at once; under Qt's offscreen platform, which neither
// stacks windows nor shapes them, the registry told so. The destructor
// unloads everything and restores the number locale and the notices'
// options.
class System {
public:
    explicit System(const numeric::NumberLocale& locale = englishNumbers);
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Shows the start prompt, as the program does when it starts.
    void start();

    // Makes the clock read this time of day (all three readings).
    void setTimeOfDay(QTime time);
    void setTimeOfDay(std::function<QTime()> source);

    shell::Registry& registry() { return shell::Registry::instance(); }
    bool ended() const { return endCount_ > 0; }
    int endCount() const { return endCount_; }
    int faultCount() const { return int(faults_.size()); }
    // "window/control:kind" of the last fault notice, empty when none.
    QString lastFault() const { return faults_.isEmpty() ? QString() : faults_.last(); }

private:
    numeric::NumberLocale savedLocale_;
    shell::NoticeOptions savedNoticeOptions_;
    int endCount_ = 0;
    QStringList faults_;
    QMetaObject::Connection faultConnection_;
};

// The top-level widget of that registry name, or null when none exists.
QWidget* window(const QString& name);
// Every top-level widget of that name (at most one, by the registry's rules).
QList<QWidget*> windows(const QString& name);

template <class Control = QWidget>
Control* control(const QString& windowName, const QString& controlName)
{
    QWidget* top = window(windowName);
    return top ? top->findChild<Control*>(controlName) : nullptr;
}

// The controls of one window by their names alone, for a suite about that
// window: `const ControlsOf box{calc};` then `box("A")`.
struct ControlsOf {
    QString window;
    QWidget* operator()(const QString& name) const { return control(window, name); }
};

// The program's windows, in the registry's order; they may be asked for
// before any System exists (in a table of cases).
QStringList programWindows();

// A window's stored description as the JSON file holds it, read apart from
// the program's own loader; empty when there is none. It may be asked for
// before any System exists (in a table of cases).
QJsonObject storedDescription(const QString& windowName);
// One control of it, empty when it has none of that name.
QJsonObject storedControl(const QString& windowName, const QString& controlName);
// A control's stored text (a label's caption), "<not stored>" when the
// stored description has no control of that name.
QString storedText(const QString& windowName, const QString& controlName);
// "name=stored text" for each of the window's controls named.
QStringList storedTexts(const QString& windowName, const QStringList& controlNames);
// The pixel rectangle of a stored window or control (twips / 15).
QRect pixels(const QJsonObject& item);

QString text(const QString& windowName, const QString& controlName);  // a box's text or a label's caption
// "name=text" for each of the window's controls named.
QStringList texts(const QString& windowName, const QStringList& controlNames);

// Mouse input through the window, at `pos` in the widget (its centre by
// default); then settles.
void click(QWidget* widget, QPoint pos = QPoint(-1, -1));
void doubleClick(QWidget* widget, QPoint pos = QPoint(-1, -1));
void clickButton(const QString& windowName, const QString& controlName);
// The title bar's close box: the close event the window system sends to the
// native window.
void closeByCloseBox(const QString& windowName);

// Replaces a box's text the way a user does: select all, then type.
void typeInto(QWidget* box, const QString& text);
// Types each "box=text" into its box of the window, in order ("box=" empties it).
void typeAll(const QString& windowName, const QStringList& inputs);

// A gesture on a control of the window: "click:X", "double:X", "enter:X"
// and "space:X" (the key pressed and released with X focused), "key:X" (a 7
// typed at the end of X).
void perform(const QString& windowName, const QString& gesture);

// The window's fault notice while it is on screen, else null.
QLabel* shownNotice(const QString& windowName);
// What is wrong with the notice of a fault "window/control:kind" as shown:
// empty when the window's notice is on screen beside that control (within a
// few pixels of it and not over it) and not over `inUse`, the control of
// the gesture.
QString noticeProblem(const QString& fault, QWidget* inUse = nullptr);
// A widget's rectangle on the screen.
QRect onScreen(const QWidget* widget);

// Windows shown, hidden, minimised: visible means shown (minimised counts).
bool isVisible(const QString& name);
// The registry's windows that are visible, in the registry's order.
QStringList visibleWindows();
bool isMinimised(const QString& name);
bool isLoaded(const QString& name);

}  // namespace testing
