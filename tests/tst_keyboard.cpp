// SPDX-License-Identifier: GPL-3.0-or-later
// The program by keyboard alone: Return in a box does what its click or
// double click does, and each such box says so to a screen reader; Escape
// hides the farewell window; a window without a control (the clock, the
// quadratic equation help) hands Tab, Shift+Tab and Return to the window
// the pupil wants next, showing and hiding nothing; a result is told to a
// screen reader by the box's name and its text.
#include "system_fixture.h"

#include "shell/announcer.h"
#include "shell/form.h"

#include <QAccessible>
#include <QWindow>

using namespace testing;

namespace {

// A key as the window system delivers it: to the active window, which
// hands it to its focus.
void pressKey(const QString& windowName, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window(windowName)->windowHandle(), key, modifiers);
    settle();
}

// Makes the window the active one, as the window manager does for the
// window shown last.
void activate(const QString& windowName)
{
    QWidget* top = window(windowName);
    top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(top));
}

QString focusedControl()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->window()->objectName() + QLatin1Char('/') + focus->objectName() : QString();
}

// What the window's notification says to a screen reader, empty when it
// has said nothing; and that it is no control of the window, so that a
// reader walking the window does not meet it.
QString told(const QString& windowName)
{
    auto* announcer = window(windowName)->findChild<shell::Announcer*>();
    if (!announcer)
        return {};
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(announcer);
    if (!accessible || accessible->role() != QAccessible::Notification)
        return QStringLiteral("(not a notification)");
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(window(windowName));
    if (accessible->parent()->object() != form->object() || form->indexOfChild(accessible) != -1)
        return QStringLiteral("(not apart from the controls)");
    return accessible->text(QAccessible::Name);
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void returnComputes_data();
    void returnComputes();
    void spaceTypes();
    void returnFaultShowsTheNotice();
    void boxesSayWhatReturnDoes();
    void escapeHidesTheFarewell();
    void escapeElsewhereDoesNothing();
    void windowsWithoutControlPassTheKeyboard_data();
    void windowsWithoutControlPassTheKeyboard();
    void helpPassesToTheMainPageWithoutTheHub();
    void otherKeysStayInTheClock();
    void resultsAreTold_data();
    void resultsAreTold();
    void theClockTellsNothing();
};

void KeyboardTest::returnComputes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("result");

    // D's handler is on Click, the others' on DblClick: Return raises the
    // click, or the double click's Click then DblClick.
    QTest::newRow("quadratic: discriminant (Click)") << names::quadratic << QStringList{"A=1", "B=-3", "C=2"}
        << "D" << "1";
    QTest::newRow("quadratic: first root (DblClick)")
        << names::quadratic << QStringList{"A=1", "B=-3", "C=2", "D=1"} << "Resh" << "1";
    QTest::newRow("quadratic: second root (DblClick)")
        << names::quadratic << QStringList{"A=1", "B=-3", "C=2", "D=1"} << "Reshh" << "2";
    QTest::newRow("triangle: area (DblClick)") << names::triangle << QStringList{"A=6", "B=4"} << "C" << "12";
    QTest::newRow("trapezoid: area (DblClick)") << names::trapezoid << QStringList{"A=3", "B=5", "C=4"} << "CC" << "16";
    // A box whose window binds nothing to it keeps its text.
    QTest::newRow("quadratic: a coefficient box computes nothing") << names::quadratic << QStringList{"A=1"}
        << "A" << "1";
    QTest::newRow("zero-discriminant box computes nothing")
        << names::quadratic << QStringList{"A=1", "B=2", "C=1"} << "R1" << storedText(names::quadratic, "R1");
}

void KeyboardTest::returnComputes()
{
    QFETCH(QString, window);
    QFETCH(QStringList, inputs);
    QFETCH(QString, box);
    QFETCH(QString, result);
    System system;
    system.registry().show(window);
    settle();
    typeAll(window, inputs);
    const QStringList untouched = texts(window, {"A", "B"});

    perform(window, QStringLiteral("enter:") + box);
    QCOMPARE(text(window, box), result);
    QCOMPARE(texts(window, {"A", "B"}), untouched);
    QVERIFY(!shownNotice(window));
}

// Space in a box that computes on Return types a blank, as in any box.
void KeyboardTest::spaceTypes()
{
    System system;
    system.registry().show(names::quadratic);
    settle();
    typeAll(names::quadratic, {"A=1", "B=-3", "C=2", "D=9"});
    QTest::keyClick(control(names::quadratic, "D"), Qt::Key_End);
    QTest::keyClick(control(names::quadratic, "D"), Qt::Key_Space);
    settle();
    QCOMPARE(text(names::quadratic, "D"), QStringLiteral("9 "));
}

// A fault raised by Return shows its notice, and the key that raised it
// does not take the notice away again.
void KeyboardTest::returnFaultShowsTheNotice()
{
    System system;
    system.registry().show(names::triangle);
    settle();
    typeAll(names::triangle, {"A=x", "B=4"});
    perform(names::triangle, QStringLiteral("enter:C"));
    QCOMPARE(system.lastFault(), named("triangle/A:NotANumber"));
    QVERIFY(shownNotice(names::triangle));
    QCOMPARE(noticeProblem(system.lastFault(), control(names::triangle, "C")), QString());
}

// The boxes that compute on Return say "Enter: ..." in their description,
// and no other box says it.
void KeyboardTest::boxesSayWhatReturnDoes()
{
    System system;
    QStringList computing;
    for (const QString& name : system.registry().names()) {
        shell::Form& form = system.registry().reference(name);
        for (auto* box : form.findChildren<shell::TextBox*>()) {
            const QString description = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description);
            const bool onReturn = box->returnKey() != shell::TextBox::ReturnKey::Nothing;
            QVERIFY2(description.startsWith(QLatin1String("Enter: ")) == onReturn,
                     qPrintable(QStringLiteral("%1/%2 says \"%3\"").arg(name, box->objectName(), description)));
            if (onReturn)
                computing << name + QLatin1Char('/') + box->objectName();
        }
    }
    computing.sort();
    QStringList expected = namedAll({"triangle/C", "trapezoid/CC", "quadratic/D", "quadratic/Resh", "quadratic/Reshh"});
    expected.sort();
    QCOMPARE(computing, expected);
}

// Escape, with the focus in the text box, hides the farewell window as a
// click on its background does; the text typed there stays.
void KeyboardTest::escapeHidesTheFarewell()
{
    System system;
    system.start();
    clickButton(names::startPrompt, QStringLiteral("Command1"));
    clickButton(names::mainPage, QStringLiteral("Command5"));
    QVERIFY(isVisible(names::farewell));
    activate(names::farewell);
    QCOMPARE(focusedControl(), named("farewell/Text1"));
    QTest::keyClicks(control(names::farewell, "Text1"), QStringLiteral("!"));
    const QString typed = text(names::farewell, "Text1");
    const QStringList others = visibleWindows();

    pressKey(names::farewell, Qt::Key_Escape);
    QVERIFY(!isVisible(names::farewell));
    QVERIFY(isLoaded(names::farewell));
    QStringList stillShown = others;
    stillShown.removeOne(names::farewell);
    QCOMPARE(visibleWindows(), stillShown);
    QCOMPARE(text(names::farewell, "Text1"), typed);
    // Return stays with the box: the window stays.
    system.registry().show(names::farewell);
    settle();
    activate(names::farewell);
    pressKey(names::farewell, Qt::Key_Return);
    QVERIFY(isVisible(names::farewell));
}

// Only the farewell window has a use for Escape.
void KeyboardTest::escapeElsewhereDoesNothing()
{
    System system;
    system.registry().show(names::quadratic);
    settle();
    activate(names::quadratic);
    typeAll(names::quadratic, {"A=1"});
    pressKey(names::quadratic, Qt::Key_Escape);
    QVERIFY(isVisible(names::quadratic));
    QCOMPARE(text(names::quadratic, "A"), QStringLiteral("1"));
}

void KeyboardTest::windowsWithoutControlPassTheKeyboard_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focus");

    const int none = Qt::NoModifier;
    QTest::newRow("clock, Tab: the main page's first button") << names::clock << int(Qt::Key_Tab) << none
                                                             << "mainPage/Command1";
    QTest::newRow("clock, Shift+Tab") << names::clock << int(Qt::Key_Backtab) << int(Qt::ShiftModifier)
                                      << "mainPage/Command1";
    QTest::newRow("clock, Return") << names::clock << int(Qt::Key_Return) << none << "mainPage/Command1";
    QTest::newRow("help, Tab: the hub, shown") << names::quadraticHelp << int(Qt::Key_Tab) << none << "helpHub/Help1";
    QTest::newRow("help, Return: the hub") << names::quadraticHelp << int(Qt::Key_Return) << none << "helpHub/Help1";
}

// After Ok the clock is shown last and active; with the help window opened
// from the hub, the help is. A key there that only controls could use goes
// to the window the pupil wants next, with that window's own focus.
void KeyboardTest::windowsWithoutControlPassTheKeyboard()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus);
    focus = named(focus);
    System system;
    system.start();
    clickButton(names::startPrompt, QStringLiteral("Command1"));
    if (from == names::quadraticHelp) {
        clickButton(names::mainPage, QStringLiteral("Help"));
        clickButton(names::helpHub, QStringLiteral("Help1"));
    }
    activate(from);
    const QStringList shown = visibleWindows();

    pressKey(from, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(QApplication::activeWindow(), window(focus.section(QLatin1Char('/'), 0, 0)));
    QCOMPARE(focusedControl(), focus);
    QCOMPARE(visibleWindows(), shown);
}

// The help window left open after the hub's "На главную": Tab goes to the
// main page; and a window passes nothing to a window that is not shown.
void KeyboardTest::helpPassesToTheMainPageWithoutTheHub()
{
    System system;
    system.start();
    clickButton(names::startPrompt, QStringLiteral("Command1"));
    clickButton(names::mainPage, QStringLiteral("Help"));
    clickButton(names::helpHub, QStringLiteral("Help1"));
    clickButton(names::helpHub, QStringLiteral("Command1"));
    QVERIFY(!isVisible(names::helpHub));
    activate(names::quadraticHelp);
    const QStringList shown = visibleWindows();

    pressKey(names::quadraticHelp, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::activeWindow(), window(names::mainPage));
    QCOMPARE(visibleWindows(), shown);
    QVERIFY(!isVisible(names::helpHub));
}

// A letter or a digit in the clock is no key for another window.
void KeyboardTest::otherKeysStayInTheClock()
{
    System system;
    system.start();
    clickButton(names::startPrompt, QStringLiteral("Command1"));
    activate(names::clock);
    pressKey(names::clock, Qt::Key_A);
    pressKey(names::clock, Qt::Key_7);
    QCOMPARE(QApplication::activeWindow(), window(names::clock));
}

void KeyboardTest::resultsAreTold_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("told");  // "box=text": the box by its stored name ("Площадь: 15")

    QTest::newRow("Pythagoras: a disabled result box")
        << names::pythagoras << QStringList{"A=3", "B=4"} << "enter:Go" << "C=25";
    QTest::newRow("calculator: the sum") << names::calculator << QStringList{"A=7", "B=2"} << "click:cmdP" << "C=9";
    QTest::newRow("quadratic: the root by Return")
        << names::quadratic << QStringList{"A=1", "B=-3", "C=2", "D=1"} << "enter:Reshh" << "Reshh=2";
    QTest::newRow("rectangle: typed in the area") << names::rectangle << QStringList{"A=3", "B=5"} << "key:C"
                                                  << "C=15";
    // A fault is told by its notice alone.
    QTest::newRow("a fault: nothing") << names::calculator << QStringList{"A=7", "B=0"} << "click:cmdD" << "";
}

// What a screen reader is told after the pupil's gesture: the written box
// by its name and its new text.
void KeyboardTest::resultsAreTold()
{
    QFETCH(QString, window);
    QFETCH(QStringList, inputs);
    QFETCH(QString, gesture);
    QFETCH(QString, told);
    System system;
    system.registry().show(window);
    settle();
    typeAll(window, inputs);
    QCOMPARE(::told(window), QString());

    perform(window, gesture);
    if (told.isEmpty()) {
        QCOMPARE(::told(window), QString());
        return;
    }
    const QString name = storedControl(window, told.section(QLatin1Char('='), 0, 0))
                             .value(QLatin1String("accessibleName"))
                             .toString();
    QVERIFY(!name.isEmpty());
    QCOMPARE(::told(window), name + QStringLiteral(": ") + told.section(QLatin1Char('='), 1));
}

// The clock writes its labels every second and tells nothing of it.
void KeyboardTest::theClockTellsNothing()
{
    System system;
    system.setTimeOfDay(QTime(9, 5, 7));
    system.registry().show(names::clock);
    settle();
    auto* timer = control<QTimer>(names::clock, QStringLiteral("Timer1"));
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    settle();
    QCOMPARE(text(names::clock, "Label1"), QStringLiteral("08"));
    QCOMPARE(told(names::clock), QString());
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
