// SPDX-License-Identifier: GPL-3.0-or-later
// The forms layer's controls driven through the real widgets: the rules of
// Change, clicks and double clicks, stacking, focus and tab order, timers and
// fault notices.
#include "system_fixture.h"

#include "shell/form.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using namespace testing;

namespace {

// The window's stored description holds a control of that kind.
bool hasControl(const QString& window, const char* kind)
{
    // A window without a readable description counts as holding nothing: a missing key gives an
    // empty array, so the loop does not run and the answer is false.
    for (const auto value : storedDescription(window).value(QLatin1String("controls")).toArray())
        if (value.toObject().value(QLatin1String("kind")).toString() == QLatin1String(kind))
            return true;
    return false;
}

shell::Registry& registry()
{
    return shell::Registry::instance();
}

// Counts the Change events of every text box of every window loaded from
// now on, from the moment the window is built (before its Load).
class ChangeRecorder {
public:
    // Construct this before the window under test is shown. A window that is already loaded sends
    // no further loadedWindow, so its boxes would go unrecorded.
    ChangeRecorder()
    {
        connection_ = QObject::connect(&registry(), &shell::Registry::loadedWindow, [this](const QString& name) {
            // Each box is the context object of its own connection, so that connection ends with
            // the box when the window is unloaded. An entry reads window/box, for example Ur/A.
            for (auto* box : registry().loaded(name)->findChildren<shell::TextBox*>())
                QObject::connect(box, &shell::TextBox::Change, box,
                                 [this, name, box] { changes << name + QLatin1Char('/') + box->objectName(); });
        });
    }
    // The handler captures this, so the connection to the process-wide registry is cut here.
    // Otherwise a window loaded later would call into a recorder that no longer exists.
    ~ChangeRecorder() { QObject::disconnect(connection_); }
    QStringList changes;

private:
    QMetaObject::Connection connection_;
};

// The buttons and enabled text boxes of a stored window in tab order.

QStringList storedTabOrder(const QString& window)
{
    // The tab position comes first in the pair because the sort below compares the first members
    // and looks at the names only where positions are equal.
    QList<QPair<int, QString>> stops;
    for (const auto value : storedDescription(window).value(QLatin1String("controls")).toArray()) {
        const QJsonObject item = value.toObject();
        const QString kind = item.value(QLatin1String("kind")).toString();
        // Labels, images and timers are no tab stops, so they are passed over before their
        // tabIndex is read. A missing one would read as 0 and land at the front.
        if (kind != QLatin1String("button") && kind != QLatin1String("textbox"))
            continue;
        // A control that does not mention enabled counts as enabled; only an explicit false takes
        // it out of the order.
        if (!item.value(QLatin1String("enabled")).toBool(true))
            continue;
        stops.append({item.value(QLatin1String("tabIndex")).toInt(), item.value(QLatin1String("name")).toString()});
    }
    // The file's order is the stacking order and need not be the tab order. Stops stored as (2,
    // C), (0, A), (1, B) come out as A, B, C.
    std::sort(stops.begin(), stops.end());
    QStringList names;
    for (const auto& stop : stops)
        names << stop.second;
    return names;
}

// The control the stacking rule puts on top at `point` of the client area:

// buttons and text boxes above labels and images, and within each of the
// two groups the one stored earlier on top. Empty where no control lies.
QString topmostByRule(const QString& window, QPoint point)
{
    // Holds the first label or image found at the point. It is only a candidate, because a button
    // or text box stored later still goes above it.
    QString lower;
    for (const auto value : storedDescription(window).value(QLatin1String("controls")).toArray()) {
        const QJsonObject item = value.toObject();
        const QString kind = item.value(QLatin1String("kind")).toString();
        // A timer is never drawn, so it is skipped whatever its stored place says.
        if (kind == QLatin1String("timer") || !pixels(item).contains(point))
            continue;
        // Returned at once: the array is walked from top to bottom within a group, so the first
        // button or text box that holds the point is the highest, and nothing in the lower group
        // can cover it.
        if (kind == QLatin1String("button") || kind == QLatin1String("textbox"))
            return item.value(QLatin1String("name")).toString();
        // Later labels and images at the same point lie beneath the first one, so the name is set
        // once and then kept.
        if (lower.isEmpty())
            lower = item.value(QLatin1String("name")).toString();
    }
    return lower;
}

// Asks the real widgets what topmostByRule works out from the file. Both take client coordinates
// in pixels and give an empty name where no control lies, so their answers can be compared
// directly.
QString nameAt(QWidget* top, QPoint point)
{
    // childAt returns the deepest visible child, or null on bare background. Disabled widgets are
    // found too, which the row for the disabled C box relies on.
    QWidget* child = top->childAt(point);
    // Some widgets have inner children of their own; name the control.
    while (child && child->parentWidget() != top)
        child = child->parentWidget();
    return child ? child->objectName() : QString();
}

// Brings a shown window to the front and waits until it has the input focus.

bool activate(QWidget* top)
{
    // Activation is only a request to the window system and takes effect later. Key events and the
    // application's focus widget mean nothing until it is granted, hence the wait; false means it
    // timed out, and callers must check it.
    top->activateWindow();
    return QTest::qWaitForWindowActive(top);
}

QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    // The marker keeps the case of no focus at all apart from a focused widget without an object
    // name, and makes a failed comparison readable.
    return focus ? focus->objectName() : QStringLiteral("<none>");
}

}  // namespace

// Qt Test runs the private slots in the order declared here, calling a test once for each row of
// the _data slot that shares its name. Every test builds its own System and shows or loads what it
// needs, so no row depends on what an earlier one left behind. The class therefore keeps no
// members of its own.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    // Change.
    void changeInsideWrite_data();
    void changeInsideWrite();
    void nestedChange();
    void changeWhileTyping_data();
    void changeWhileTyping();
    void noChangeWhileBuilt_data();
    void noChangeWhileBuilt();

    // Mouse.
    void clickEvents_data();
    void clickEvents();
    void clickStopsAtTopmost_data();
    void clickStopsAtTopmost();
    void stacking_data();
    void stacking();
    void stackingEverywhere_data();
    void stackingEverywhere();

    // Keyboard.
    void tabOrder_data();
    void tabOrder();
    void keysClickFocusedButton_data();
    void keysClickFocusedButton();

    // Timers.
    void ticksCoalesceWhileBlocked();
    void timerTicksUntilUnloaded_data();
    void timerTicksUntilUnloaded();

    // Fault notices.
    void faultNotice_data();
    void faultNotice();
};

// ---- Change

namespace {
// A description made by hand, so that a text box can be tried without a window file or any of the
// program's handlers. Sizes are in twips: 1500 by 375 is 100 by 25 pixels at 96 dpi.
shell::ControlDescription boxDescription(const QString& text)
{
    shell::ControlDescription description;
    description.name = QStringLiteral("Box");
    description.kind = shell::ControlKind::TextBox;
    description.text = text;
    description.width = 1500;
    description.height = 375;
    description.tabIndex = 0;
    description.backColor = shell::ColorWord{0x80000005};
    return description;
}
}  // namespace

void ControlsTest::changeInsideWrite_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("changes");
    QTest::newRow("different text") << "7" << "8" << 1;
    QTest::newRow("equal text") << "7" << "7" << 0;
    QTest::newRow("equal Russian text") << " Рассчёт" << " Рассчёт" << 0;
    // The written value is a null string here, not merely an empty one. The two compare equal in
    // Qt, so writing null over an empty text is no change.
    QTest::newRow("empty over empty") << "" << QString() << 0;
    // Texts are compared exactly, without trimming: a single blank differs from the empty text,
    // and in the next row " 5" differs from "5".
    QTest::newRow("a blank over empty") << "" << " " << 1;
    QTest::newRow("a leading blank more") << "5" << " 5" << 1;
    QTest::newRow("emptied") << "5" << "" << 1;
}

void ControlsTest::changeInsideWrite()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QFETCH(int, changes);
    System system;
    QWidget parent;
    // The box is declared after its parent and so is destroyed first, taking itself off the
    // parent's list of children. In the other order the parent would try to delete an object that
    // lives on the stack.
    shell::TextBox box(boxDescription(stored), &parent);
    QCOMPARE(box.text(), stored);

    bool writing = false;
    QStringList seen;  // the text at each Change, and whether the write was still running
    QObject::connect(&box, &shell::TextBox::Change, [&] {
        // Each entry joins the text with the state of the write, so one comparison below proves
        // both that the new text was already in place and that the event came before write
        // returned.
        seen << box.text() + (writing ? QStringLiteral(" inside") : QStringLiteral(" after"));
    });
    // The cursor is put at the start as a marker. Setting the text of a QLineEdit moves the cursor
    // to the end, so an equal write that still set the text would leave it at 1 for "7", not 0.
    box.setCursorPosition(0);
    writing = true;
    box.write(written);
    writing = false;
    // Gives an event that was queued instead of raised directly the chance to arrive. It would
    // then be recorded as " after" and fail the comparison.
    settle();

    QCOMPARE(box.text(), written.isNull() ? stored : written);
    QCOMPARE(seen.size(), changes);
    for (const QString& change : seen)
        QCOMPARE(change, written + QStringLiteral(" inside"));
    if (changes == 0)
        QCOMPARE(box.cursorPosition(), 0);  // an equal write leaves the box alone
}

// Expected course: writing "7" over the blank raises Change at depth 1, whose handler writes "15"
// and raises Change at depth 2. There "15" is written over "15", which raises nothing, so both
// levels unwind. If equal writes raised Change, this would recurse without end.
void ControlsTest::nestedChange()
{
    // As the rectangle window's Change handler does: it writes its result
    // into its own box; the second write is equal and ends the nesting.
    System system;
    QWidget parent;
    shell::TextBox box(boxDescription(QStringLiteral(" ")), &parent);
    int depth = 0;
    QStringList trace;
    QObject::connect(&box, &shell::TextBox::Change, [&] {
        ++depth;
        trace << QStringLiteral("enter %1 %2").arg(depth).arg(box.text());
        box.write(QStringLiteral("15"));
        trace << QStringLiteral("leave %1").arg(depth);
        --depth;
    });
    box.write(QStringLiteral("7"));
    trace << QStringLiteral("write returned");
    // "leave 2" before "leave 1", and "write returned" last, show that each Change runs to its end
    // inside the write that caused it.
    QCOMPARE(trace, (QStringList{"enter 1 7", "enter 2 15", "leave 2", "leave 1", "write returned"}));
    QCOMPARE(box.text(), QStringLiteral("15"));
}

void ControlsTest::changeWhileTyping_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("changes");
    // The first Change reads "1" and not " 1", so typing replaces the stored blank. After that
    // each key gives a Change holding the text so far.
    QTest::newRow("each key") << " " << "12" << QStringList{"1", "12"};
    QTest::newRow("deleting the text") << "12" << "" << QStringList{""};
    QTest::newRow("deleting in an empty box") << "" << "" << QStringList{};
    // The box must compare the text before and after the key. The selection is replaced by the
    // same character, so an edit has happened but the text is unchanged and no Change is due.
    QTest::newRow("typing the selected text over itself") << "5" << "5" << QStringList{};
}

void ControlsTest::changeWhileTyping()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QStringList, changes);
    System system;
    QWidget parent;
    shell::TextBox box(boxDescription(stored), &parent);
    parent.show();
    QStringList seen;
    QObject::connect(&box, &shell::TextBox::Change, [&] { seen << box.text(); });
    typeInto(&box, typed);
    QCOMPARE(seen, changes);
}

void ControlsTest::noChangeWhileBuilt_data()
{
    QTest::addColumn<QString>("name");
    // The windows are picked by their stored descriptions, so a new window with a text box gets
    // its row without an edit here.
    for (const QString& name : programWindows())
        if (hasControl(name, "textbox"))
            QTest::newRow(qPrintable(name)) << name;
}

void ControlsTest::noChangeWhileBuilt()
{
    QFETCH(QString, name);
    System system;
    // The order matters: the recorder has to be listening before show loads the window, or an
    // event raised during building would be missed and the test would pass for nothing.
    ChangeRecorder recorder;
    system.registry().show(name);
    settle();
    QCOMPARE(recorder.changes, QStringList{});
    // The rectangle window's Change handler would have stopped on the blank
    // boxes and shown a notice.
    QCOMPARE(system.faultCount(), 0);
    // Checks that silence was not bought by leaving the boxes unfilled: each one holds its stored
    // text although no Change was raised.
    for (auto* box : window(name)->findChildren<QLineEdit*>())
        QCOMPARE(box->text(), storedText(name, box->objectName()));
}

// ---- mouse

void ControlsTest::clickEvents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<bool>("twice");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("text box, click") << names::quadratic << "A" << false << QStringList{"Click"};
    // A text box reports the first press as Click and the second as DblClick, not as a second
    // Click. A button, two rows below, has no double click and reports Click twice.
    QTest::newRow("text box, double click") << names::quadratic << "A" << true << QStringList{"Click", "DblClick"};
    QTest::newRow("button, click") << names::helpHub << "Command2" << false << QStringList{"Click"};
    QTest::newRow("button, double click") << names::helpHub << "Command2" << true << QStringList{"Click", "Click"};
    // A disabled box swallows the mouse: neither event is raised, for a single or a double click.
    QTest::newRow("disabled text box, click") << names::pythagoras << "C" << false << QStringList{};
    QTest::newRow("disabled text box, double click") << names::pythagoras << "C" << true << QStringList{};
    QTest::newRow("label, click") << names::farewell << "Label1" << false << QStringList{"Click"};
}

void ControlsTest::clickEvents()
{
    QFETCH(QString, name);
    QFETCH(QString, controlName);
    QFETCH(bool, twice);
    QFETCH(QStringList, events);
    System system;
    system.registry().show(name);
    settle();
    QWidget* target = control(name, controlName);
    QVERIFY(target);

    // The names of the events go into one list in the order they arrive, so the comparison covers
    // order as well as number: DblClick before Click would fail.
    QStringList seen;
    if (auto* box = qobject_cast<shell::TextBox*>(target)) {
        QObject::connect(box, &shell::TextBox::Click, [&] { seen << "Click"; });
        QObject::connect(box, &shell::TextBox::DblClick, [&] { seen << "DblClick"; });
        // No row expects Change. It is recorded so that a click which altered the text would show
        // up in the list.
        QObject::connect(box, &shell::TextBox::Change, [&] { seen << "Change"; });
    } else if (auto* button = qobject_cast<shell::CommandButton*>(target)) {
        QObject::connect(button, &shell::CommandButton::Click, [&] { seen << "Click"; });
    } else if (auto* label = qobject_cast<shell::Label*>(target)) {
        QObject::connect(label, &shell::Label::Click, [&] { seen << "Click"; });
    } else {
        QFAIL("not a control with events");
    }
    // The program's own handlers run during the click as well. The texts of all boxes are taken
    // before and after, so a click that writes into some other box is noticed too.
    const QStringList textsBefore = [&] {
        QStringList texts;
        for (auto* box : window(name)->findChildren<QLineEdit*>())
            texts << box->text();
        return texts;
    }();

    // A label's band beyond the window's edge is cut off: click inside.
    QWidget* top = target->window();
    // The target's rectangle is moved into window coordinates and cut to the window. For a label
    // 500 pixels wide in a window 200 wide, starting at 0, this leaves 0 to 199 and the click goes
    // to x 99. The label's own centre, 249, would lie outside.
    const QRect shown = QRect(target->mapTo(top, QPoint(0, 0)), target->size()).intersected(top->rect());
    // Back to the target's own coordinates, because click and doubleClick take a point relative to
    // the widget they are given.
    const QPoint at = target->mapFrom(top, shown.center());
    if (twice)
        doubleClick(target, at);
    else
        click(target, at);
    QCOMPARE(seen, events);
    QCOMPARE(system.faultCount(), 0);
    QStringList textsAfter;
    for (auto* box : window(name)->findChildren<QLineEdit*>())
        textsAfter << box->text();
    QCOMPARE(textsAfter, textsBefore);
}

void ControlsTest::clickStopsAtTopmost_data()
{
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("twice");
    // Label2 (the window's click, which hides it) lies beneath the others.
    QTest::newRow("Label1's band") << "Label1" << QPoint(10, 8) << false;
    QTest::newRow("Label1's band, double click") << "Label1" << QPoint(10, 8) << true;
    QTest::newRow("Text1") << "Text1" << QPoint(-1, -1) << false;
    QTest::newRow("Text1, double click") << "Text1" << QPoint(-1, -1) << true;
}

void ControlsTest::clickStopsAtTopmost()
{
    QFETCH(QString, controlName);
    QFETCH(QPoint, at);
    QFETCH(bool, twice);
    System system;
    system.start();
    // The farewell window is reached as a user reaches it, from the start prompt through the main
    // page, so it is open in the course of a running program.
    clickButton(names::startPrompt, QStringLiteral("Command1"));
    clickButton(names::mainPage, QStringLiteral("Command5"));
    QVERIFY(isVisible(names::farewell));
    int beneath = 0;
    // A second guard beside the visibility check below: it counts the event itself, so a click
    // that passes through to Label2 is caught whatever that event goes on to do.
    QObject::connect(control<shell::Label>(names::farewell, QStringLiteral("Label2")), &shell::Label::Click,
                     [&] { ++beneath; });

    QWidget* target = control(names::farewell, controlName);
    if (twice)
        doubleClick(target, at);
    else
        click(target, at);
    QCOMPARE(beneath, 0);
    QVERIFY(isVisible(names::farewell));
}

void ControlsTest::stacking_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("expected");
    // The calculator's button blocks overlap by one pixel; the later in the
    // tab order lies on top.
    QTest::newRow("calculator: * over +") << names::calculator << QPoint(24, 100) << "cmdU";
    QTest::newRow("calculator: - over +") << names::calculator << QPoint(10, 112) << "cmdM";
    QTest::newRow("calculator: \\ where four meet") << names::calculator << QPoint(24, 112) << "cmdD";
    QTest::newRow("calculator: \\ over *") << names::calculator << QPoint(36, 112) << "cmdD";
    QTest::newRow("calculator: \\ over -") << names::calculator << QPoint(24, 124) << "cmdD";
    QTest::newRow("calculator: Cos over Sin") << names::calculator << QPoint(240, 100) << "rjc";
    QTest::newRow("calculator: Tg over Sin") << names::calculator << QPoint(220, 112) << "nu";
    QTest::newRow("calculator: Sqr where four meet") << names::calculator << QPoint(240, 112) << "crh";
    QTest::newRow("farewell: Text1 over Label2") << names::farewell << QPoint(60, 20) << "Text1";
    QTest::newRow("farewell: Label1 over Label2") << names::farewell << QPoint(10, 60) << "Label1";
    QTest::newRow("farewell: Label2 alone") << names::farewell << QPoint(10, 5) << "Label2";
    QTest::newRow("pythagoras: Label1 over Image1") << names::pythagoras << QPoint(60, 15) << "Label1";
    QTest::newRow("pythagoras: A over Image1 and the = label") << names::pythagoras << QPoint(88, 50) << "A";
    // Being disabled takes C out of the tab order and stops its events, but not its place in the
    // stack: it still covers the image.
    QTest::newRow("pythagoras: disabled C over Image1") << names::pythagoras << QPoint(40, 50) << "C";
    QTest::newRow("pythagoras: Image1 alone") << names::pythagoras << QPoint(5, 5) << "Image1";
}

void ControlsTest::stacking()
{
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QFETCH(QString, expected);
    System system;
    system.registry().show(name);
    settle();
    QCOMPARE(nameAt(window(name), at), expected);
}

void ControlsTest::stackingEverywhere_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : programWindows())
        QTest::newRow(qPrintable(name)) << name;
}

void ControlsTest::stackingEverywhere()
{
    // At every corner and the centre of every control, and where control
    // edges cross, the control on top is the one the rule says.
    QFETCH(QString, name);
    System system;
    system.registry().show(name);
    settle();
    QWidget* top = window(name);
    // The x and y lines are collected apart and then crossed with each other, so the points
    // include those where one control's edge meets another's. Ten controls give 30 lines each way
    // and 900 points.
    QList<int> xs, ys;
    for (const auto value : storedDescription(name).value(QLatin1String("controls")).toArray()) {
        const QRect r = pixels(value.toObject());
        // Something without an area, such as a timer, has no edges to probe.
        if (r.isEmpty())
            continue;
        // QRect's right and bottom are the last pixels inside, left + width - 1, so an overlap of
        // a single pixel is still hit.
        xs << r.left() << r.right() << r.center().x();
        ys << r.top() << r.bottom() << r.center().y();
    }
    int checked = 0;
    for (int x : xs)
        for (int y : ys) {
            const QPoint p(x, y);
            // Controls may reach beyond the window's edge, where nothing is shown and childAt has
            // nothing to find.
            if (!top->rect().contains(p))
                continue;
            QCOMPARE(nameAt(top, p), topmostByRule(name, p));
            ++checked;
        }
    // Guards against passing without a comparison, as would happen if no control had an area
    // inside the window.
    QVERIFY(checked > 0);
}

// ---- keyboard

void ControlsTest::tabOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loadedHidden");
    for (const QString& name : programWindows())
        if (hasControl(name, "button") || hasControl(name, "textbox"))
            QTest::newRow(qPrintable(name)) << name << false;
    // When a window is loaded hidden, building it and first showing it are two separate steps.
    // These rows check that the first stop still gets the focus at the later step.
    QTest::newRow("quadratic, loaded hidden before it is first shown") << names::quadratic << true;
    QTest::newRow("pythagoras, loaded hidden before it is first shown") << names::pythagoras << true;
}

void ControlsTest::tabOrder()
{
    // The first in the tab order holds the focus when the window is first
    // shown; Tab goes along the order, past disabled boxes, and round.
    QFETCH(QString, name);
    QFETCH(bool, loadedHidden);
    System system;
    if (loadedHidden) {
        // Hiding a window that is not loaded yet loads it without showing it.
        system.registry().hide(name);
        settle();
    }
    system.registry().show(name);
    settle();
    QWidget* top = window(name);
    QVERIFY(activate(top));
    const QStringList order = storedTabOrder(name);
    QVERIFY(!order.isEmpty());
    QCOMPARE(focusName(), order.first());

    QStringList visited{focusName()};
    // One Tab for each stop leads back to the start, so visited has one entry more than the order.
    // Stops A, B, C must give A, B, C, A.
    for (int i = 0; i < order.size(); ++i) {
        // The key goes to the native window and not to a chosen widget, so Qt itself routes it to
        // whatever has the focus, as with a real keyboard.
        QTest::keyClick(top->windowHandle(), Qt::Key_Tab);
        visited << focusName();
    }
    QCOMPARE(visited, order + QStringList{order.first()});
    // The expected order above comes from the stored file. This pair is spelled out, so a change
    // of the stored tab positions that parts B1 from Go1 is caught as well.
    if (name == names::pythagoras)
        QCOMPARE(visited.mid(visited.indexOf(QStringLiteral("B1")), 2), (QStringList{"B1", "Go1"}));
}

void ControlsTest::keysClickFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The keypad's Enter has a key code of its own, different from Return, and carries the keypad
    // modifier, so it needs its own row.
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void ControlsTest::keysClickFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // With Russian numbers the comma separates decimals: "1,5" and "2" give "3,5".
    System system(russianNumbers);
    system.registry().show(names::calculator);
    settle();
    QWidget* top = window(names::calculator);
    QVERIFY(activate(top));
    typeInto(control(names::calculator, QStringLiteral("A")), QStringLiteral("1,5"));
    typeInto(control(names::calculator, QStringLiteral("B")), QStringLiteral("2"));
    auto* plus = control<shell::CommandButton>(names::calculator, QStringLiteral("cmdP"));
    int clicks = 0;
    QObject::connect(plus, &shell::CommandButton::Click, [&] { ++clicks; });
    // The focus is set directly, not by clicking, so that the count is still 0 when the key is
    // sent.
    plus->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusName(), QStringLiteral("cmdP"));

    QTest::keyClick(top->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    settle();
    // Exactly one: a key click is a press and a release, and the two together may count only once.
    QCOMPARE(clicks, 1);
    QCOMPARE(text(names::calculator, QStringLiteral("C")), QStringLiteral("3,5"));
}

// ---- timers

void ControlsTest::ticksCoalesceWhileBlocked()
{
    System system;
    system.setTimeOfDay(QTime(10, 20, 30));
    // Loads the clock without showing it. Its timer runs all the same, as the check below
    // requires.
    system.registry().hide(names::clock);
    settle();
    auto* timer = control<QTimer>(names::clock, QStringLiteral("Timer1"));
    QVERIFY(timer && timer->isActive());
    QSignalSpy ticks(timer, &QTimer::timeout);

    timer->setInterval(20);  // restarts it
    QThread::msleep(20 * 6);  // a handler that runs for six intervals
    // The sleep kept the event loop from running while six intervals went by. This lets it deliver
    // what is due, and the timer is stopped right after so that no further tick can slip in before
    // the count.
    QCoreApplication::processEvents();
    timer->stop();
    QCOMPARE(ticks.size(), 1);
    // The time of day stands still at 30 seconds, so 31 comes from the clock adding its one tick.
    // Had all six missed ticks been delivered, the label would have run ahead.
    QCOMPARE(text(names::clock, QStringLiteral("Label1")), QStringLiteral("31"));
}

void ControlsTest::timerTicksUntilUnloaded_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("hidden") << "hide";
    QTest::newRow("minimised") << "show minimise";
    QTest::newRow("shown") << "show";
}

void ControlsTest::timerTicksUntilUnloaded()
{
    QFETCH(QString, operation);
    // The time of day moves on with the ticks (a tick reads it before it is
    // counted here), so the clock keeps its own count.
    int counted = 0;
    // Declared after counted, since the time function refers to that variable and must not outlive
    // it.
    System system;
    system.setTimeOfDay([&counted] { return QTime(10, 20, 0).addSecs(counted); });
    if (operation == QLatin1String("hide"))
        system.registry().hide(names::clock);
    else if (operation == QLatin1String("show minimise")) {
        system.registry().show(names::clock);
        system.registry().minimise(names::clock);
    }
    else
        system.registry().show(names::clock);
    settle();
    // A QPointer becomes null when its object is deleted, which is how the end of the test sees
    // that unloading destroyed the timer.
    QPointer<QTimer> timer = control<QTimer>(names::clock, QStringLiteral("Timer1"));
    QVERIFY(timer);
    QSignalSpy ticks(timer.data(), &QTimer::timeout);
    // Slots run in the order they were connected. The clock's own was connected at loading, so at
    // the first tick it still reads 10:20:00 and only then does counted become 1.
    connect(timer.data(), &QTimer::timeout, this, [&counted] { ++counted; });
    timer->setInterval(10);
    QTRY_VERIFY(ticks.size() >= 3);
    // Hidden is the one case in which the window is not visible; a minimised window still counts
    // as visible here.
    QCOMPARE(isVisible(names::clock), operation != QLatin1String("hide"));
    QVERIFY(text(names::clock, QStringLiteral("Label1")).toInt() >= 3);

    system.registry().unload(names::clock);
    const int ticked = int(ticks.size());
    // Room for about six more ticks at 10 ms, so a timer that survived the unloading would raise
    // the count.
    QTest::qWait(60);
    settle();
    QVERIFY(timer.isNull());
    QCOMPARE(int(ticks.size()), ticked);
}

// ---- fault notices

void ControlsTest::faultNotice_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("notice");
    // Russian numbers; the sum reads B first, the others A first.
    QTest::newRow("not a number in A") << "x" << "1" << "cmdM" << "calculator/A:NotANumber" << "Здесь нужно число";
    // Both entries are bad, so the fault shows which was read first: the sum names B.
    QTest::newRow("not a number, B read first") << "x" << "y" << "cmdP" << "calculator/B:NotANumber"
                                                << "Здесь нужно число";
    QTest::newRow("a full stop is no Russian separator") << "1.5" << "1" << "cmdU" << "calculator/A:NotANumber"
                                                         << "Здесь нужно число";
    // Each factor fits a double but the product, 1E600, does not, so the fault is named at the
    // result C. In the next row 1E400 does not fit by itself and is named at A, where it was
    // typed.
    QTest::newRow("product too large") << "1E300" << "1E300" << "cmdU" << "calculator/C:Overflow"
                                       << "Слишком большое число";
    QTest::newRow("typed number too large") << "1E400" << "1" << "crh" << "calculator/A:Overflow"
                                            << "Слишком большое число";
    QTest::newRow("division by zero") << "1" << "0" << "cmdD" << "calculator/C:DivisionByZero" << "Деление на ноль";
    // B is empty and yet the fault is at the result, so the root raises nothing about B.
    QTest::newRow("root of a negative number") << "-4" << "" << "crh" << "calculator/C:InvalidOperation"
                                               << "Недопустимая операция";
    // Zero by zero is kept apart from one by zero: the first is an invalid operation, the second a
    // division by zero.
    QTest::newRow("zero by zero") << "0" << "0" << "cmdD" << "calculator/C:InvalidOperation" << "Недопустимая операция";
}

void ControlsTest::faultNotice()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, button);
    QFETCH(QString, fault);
    QFETCH(QString, notice);
    System system(russianNumbers);
    system.registry().show(names::calculator);
    settle();
    typeInto(control(names::calculator, QStringLiteral("A")), a);
    typeInto(control(names::calculator, QStringLiteral("B")), b);
    // C is filled with a text that no calculation could give, so a result or a clearing written
    // before the fault would show when the texts are compared with before.
    typeInto(control(names::calculator, QStringLiteral("C")), QStringLiteral("прежний"));
    const QStringList before{text(names::calculator, "A"), text(names::calculator, "B"), text(names::calculator, "C")};

    clickButton(names::calculator, button);
    QCOMPARE(system.faultCount(), 1);
    QCOMPARE(system.lastFault(), named(fault));
    QLabel* shown = shownNotice(names::calculator);
    QVERIFY(shown);
    QVERIFY2(shown->text().startsWith(notice), qPrintable(shown->text()));
    QCOMPARE(noticeProblem(named(fault), control(names::calculator, button)), QString());
    QCOMPARE((QStringList{text(names::calculator, "A"), text(names::calculator, "B"), text(names::calculator, "C")}), before);

    // The next event is handled as usual.
    typeInto(control(names::calculator, QStringLiteral("A")), QStringLiteral("7,5"));
    typeInto(control(names::calculator, QStringLiteral("B")), QStringLiteral("2,5"));
    // 7,5 divided by 2,5 gives 3. That the count of faults stays at 1 shows the earlier fault
    // neither blocked this click nor was reported again.
    clickButton(names::calculator, QStringLiteral("cmdD"));
    QCOMPARE(text(names::calculator, QStringLiteral("C")), QStringLiteral("3"));
    QCOMPARE(system.faultCount(), 1);
    QVERIFY(isVisible(names::calculator));
}

// Supplies main with a QApplication, which widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
