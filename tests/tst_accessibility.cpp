// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in each window: the window as a frame or a
// dialog named by its caption, its controls in reading order whatever their
// stacking, a name for every box, button names that begin with the visible
// caption, the inert buttons saying so, the clock's values with what they
// are, and the stored keys that carry all this.
#include "system_fixture.h"

#include "shell/description.h"
#include "shell/form.h"

#include <QAccessible>
#include <QRegularExpression>

using namespace testing;

namespace {

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// A caption a screen reader can say as a word: it holds a letter besides
// the signs, and is not "Sqr" or another short abbreviation.
bool readable(const QString& caption)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{4,}"));
    return word.match(caption).hasMatch();
}

QAccessibleInterface* accessibleOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// The windows' registry names, one row each.
void windowRows()
{
    QTest::addColumn<QString>("window");
    System system;
    for (const QString& name : system.registry().names())
        QTest::newRow(qPrintable(name)) << name;
}

// The objectNames of a window's accessible children, in the order a screen
// reader walks them.
QStringList readOrder(QWidget* window)
{
    QStringList names;
    QAccessibleInterface* accessible = accessibleOf(window);
    for (int i = 0; i < accessible->childCount(); ++i)
        names << accessible->child(i)->object()->objectName();
    return names;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void windowRoleAndName_data();
    void windowRoleAndName();
    void readingOrder_data();
    void readingOrder();
    void orderIsNotStacking();
    void inertButtonsSaySo();
    void everyControlHasAName_data();
    void everyControlHasAName();
    void clockReadsNameAndValue_data();
    void clockReadsNameAndValue();
    void storedKey_data();
    void storedKey();
};

void AccessibilityTest::windowRoleAndName_data()
{
    windowRows();
}

// A frame, or a dialog where its description says so (the start prompt, the
// help text and the farewell, so that their texts are read when they open),
// named by the caption it shows, with the stored description.
void AccessibilityTest::windowRoleAndName()
{
    QFETCH(QString, window);
    System system;
    system.registry().show(window);
    settle();
    shell::Form* form = system.registry().loaded(window);
    QAccessibleInterface* accessible = accessibleOf(form);
    QVERIFY(accessible);
    // A dialog as its description stores it ("accessibleRole"), a frame otherwise.
    const bool dialog = storedDescription(window).value("accessibleRole").toString() == QLatin1String("dialog");
    QCOMPARE(accessible->role(), dialog ? QAccessible::Dialog : QAccessible::Window);
    QCOMPARE(accessible->text(QAccessible::Name), form->windowTitle());
    QCOMPARE(accessible->text(QAccessible::Description),
             storedDescription(window).value("accessibleDescription").toString());
    QCOMPARE(accessible->parent()->role(), QAccessible::Application);
    QVERIFY(accessible->parent()->indexOfChild(accessible) >= 0);
}

void AccessibilityTest::readingOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order");
    // As the eye reads each window: rows from the top, each from the left.
    QTest::newRow("start prompt: question, Ok, Cancel, thanks")
        << names::startPrompt << QStringList{"Label1", "Command1", "Command2", "Label2"};
    QTest::newRow("main page: first button first, Exit last")
        << names::mainPage
        << QStringList{"Command1", "Command2", "Command3", "Command4", "Help", "Command5", "Command6"};
    QTest::newRow("clock: hours, minutes, seconds") << names::clock << QStringList{"Label3", "Label2", "Label1"};
    QTest::newRow("quadratic: the letters over their boxes, then down")
        << names::quadratic
        << QStringList{"Label5", "Label2", "Label3", "Label4", "A", "B", "C", "Label1", "D", "Resh", "Reshh",
                               "Forrm2", "Label6", "R1", "Text1"};
    QTest::newRow("Pythagoras: the picture behind, then C² = A² + B² as written")
        << names::pythagoras << QStringList{"Image1", "Label1", "C", "Label2", "A", "Label3", "B", "Go", "Label4", "A1",
                                 "Label5", "C1", "Label6", "B1", "Go1", "Command1"};
    QTest::newRow("help hub: its two helps, then На главную")
        << names::helpHub << QStringList{"Help1", "Command2", "Command1"};
    QTest::newRow("farewell: the blank back label, the wish, the line below")
        << names::farewell << QStringList{"Label2", "Text1", "Label1"};
}

void AccessibilityTest::readingOrder()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    System system;
    shell::Form& form = system.registry().reference(window);
    QCOMPARE(readOrder(&form), order);
    QAccessibleInterface* accessible = accessibleOf(&form);
    for (int i = 0; i < accessible->childCount(); ++i) {
        QCOMPARE(accessible->indexOfChild(accessible->child(i)), i);
        QCOMPARE(accessible->child(i)->parent()->object(), &form);
    }
    QCOMPARE(accessible->indexOfChild(accessible), -1);  // not a child of itself
}

// The order comes from the places alone: the stacking, on which clicks
// depend, is as the description gives it before and after a reader asks,
// and restacking a control does not move it in the reading order.
void AccessibilityTest::orderIsNotStacking()
{
    System system;
    shell::Form& form = system.registry().reference(names::startPrompt);
    const QObjectList stacking = form.children();
    const QStringList order = readOrder(&form);
    QCOMPARE(form.children(), stacking);
    control(names::startPrompt, QStringLiteral("Label2"))->raise();
    control(names::startPrompt, QStringLiteral("Command2"))->lower();
    QCOMPARE(readOrder(&form), order);
}

// The buttons with no handler (Sin, Cos, Tg and the help hub's second
// help) say that they do nothing; no other control says it.
void AccessibilityTest::inertButtonsSaySo()
{
    System system;
    const QStringList inertButtons = namedAll({"calculator/cby", "calculator/rjc", "calculator/nu", "helpHub/Command2"});
    // What the stored descriptions say of a button without a handler.
    const QString inert
        = storedControl(names::calculator, QStringLiteral("cby")).value(QLatin1String("accessibleDescription")).toString();
    QVERIFY(!inert.isEmpty());
    for (const QString& window : system.registry().names()) {
        shell::Form& form = system.registry().reference(window);
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            const QString description = accessibleOf(widget)->text(QAccessible::Description);
            const bool listed = inertButtons.contains(window + QLatin1Char('/') + widget->objectName());
            QVERIFY2((description == inert) == listed,
                     qPrintable(QStringLiteral("%1/%2 says \"%3\"").arg(window, widget->objectName(), description)));
        }
    }
    // And pressing one changes nothing on the screen.
    shell::Form& calculator = system.registry().reference(names::calculator);
    const QString result = calculator.textBox("C")->text();
    QAccessibleInterface* sine = accessibleOf(calculator.button("cby"));
    sine->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    QCOMPARE(calculator.textBox("C")->text(), result);
}

void AccessibilityTest::everyControlHasAName_data()
{
    windowRows();
}

// Every box has a name besides its text; every button a name that can be
// said, beginning with its caption.
void AccessibilityTest::everyControlHasAName()
{
    QFETCH(QString, window);
    System system;
    shell::Form& form = system.registry().reference(window);

    for (auto* box : form.findChildren<shell::TextBox*>()) {
        const QString name = accessibleName(box);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(box->objectName() + QStringLiteral(" has no name")));
        QVERIFY2(name != box->text(), qPrintable(box->objectName() + QStringLiteral(" is named by its text")));
    }
    for (auto* button : form.findChildren<shell::CommandButton*>()) {
        const QString name = accessibleName(button);
        QVERIFY2(readable(name), qPrintable(QStringLiteral("%1 reads as \"%2\"").arg(button->objectName(), name)));
        // Speech input finds a button by what the eye sees on it.
        const QString caption = button->text().remove(QLatin1Char('&'));
        QVERIFY2(name.startsWith(caption), qPrintable(QStringLiteral("%1 shows \"%2\" but is named \"%3\"")
                                                           .arg(button->objectName(), caption, name)));
    }
    if (!form.accessibleDescription().isEmpty())
        QVERIFY(readable(form.accessibleDescription()));
}

void AccessibilityTest::clockReadsNameAndValue_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("atLoad");
    QTest::addColumn<QString>("afterTick");
    QTest::newRow("hours") << "Label3" << "23" << "23";
    QTest::newRow("minutes") << "Label2" << "05" << "06";
    QTest::newRow("seconds") << "Label1" << "59" << "00";
}

// The captions change every second; the names must follow them.
void AccessibilityTest::clockReadsNameAndValue()
{
    QFETCH(QString, label);
    QFETCH(QString, atLoad);
    QFETCH(QString, afterTick);
    System system(russianNumbers);
    system.setTimeOfDay(QTime(23, 5, 59));
    system.registry().show(names::clock);
    settle();
    QWidget* target = control(names::clock, label);
    QVERIFY(target);
    // The label's stored name, then its caption as it stands ("Часы: 23").
    const QString name = storedControl(names::clock, label).value(QLatin1String("accessibleName")).toString();
    QVERIFY(!name.isEmpty());
    QCOMPARE(accessibleName(target), name + QStringLiteral(": ") + atLoad);

    auto* timer = control<QTimer>(names::clock, QStringLiteral("Timer1"));
    QVERIFY(timer);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(accessibleName(target), name + QStringLiteral(": ") + afterTick);
}

void AccessibilityTest::storedKey_data()
{
    QTest::addColumn<QString>("controlJson");
    QTest::addColumn<QString>("expected");  // the name, or "fault"
    QTest::newRow("named box") << R"({"name": "A", "kind": "textbox", "accessibleName": "Коэффициент A",
        "left": 0, "top": 0, "width": 15, "height": 15, "tabIndex": 0})" << "Коэффициент A";
    QTest::newRow("no name") << R"({"name": "A", "kind": "textbox",
        "left": 0, "top": 0, "width": 15, "height": 15, "tabIndex": 0})" << "";
    QTest::newRow("name that is no text") << R"({"name": "A", "kind": "textbox", "accessibleName": 7,
        "left": 0, "top": 0, "width": 15, "height": 15, "tabIndex": 0})" << "fault";
}

void AccessibilityTest::storedKey()
{
    QFETCH(QString, controlJson);
    QFETCH(QString, expected);
    const QByteArray json = QStringLiteral(R"({"name": "W", "caption": "W", "left": 0, "top": 0,
        "width": 150, "height": 150, "accessibleDescription": "Окно", "controls": [%1]})")
                                .arg(controlJson).toUtf8();
    try {
        const shell::WindowDescription window = shell::parseDescription(json, QStringLiteral("W.json"));
        QVERIFY2(expected != QLatin1String("fault"), "a name that is no text was taken");
        QCOMPARE(window.accessibleDescription, QStringLiteral("Окно"));
        QCOMPARE(window.controls.front().accessibleName, expected);
    } catch (const shell::DescriptionError& error) {
        QVERIFY2(expected == QLatin1String("fault"), qPrintable(error.fault));
        QVERIFY(error.fault.contains(QLatin1String("accessibleName")));
    }
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
