// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator window Calc: its five computing buttons, the order in which
// each converts A and B, "Очистить", the buttons that do nothing, and the
// minimised calculator that keeps its texts.
#include "system_fixture.h"

#include <QCloseEvent>
#include <QWindow>

using namespace testing;

namespace {

// Types into the calculator's boxes, clicks its buttons, then compares the texts of all three
// boxes and the fault the system recorded. The computing buttons and the buttons without action
// are table-driven: a method ending in _data fills the rows, and the method of the same name runs
// once for each row. Each run builds its own System, so fault counts start afresh, and opens the
// calculator before typing. The last two tests follow the window itself, minimised in one and
// closed in the other.
const ControlsOf box{names::calculator};

// Each entry reads "A=7", so a single comparison covers all three boxes, and a mismatch names the
// box.
QStringList boxTexts()
{
    return texts(names::calculator, {"A", "B", "C"});
}

}  // namespace

class CalculatorTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the rows by name: a slot's table must be called exactly like the slot plus
    // _data.
    void computes_data();
    void computes();
    void faults_data();
    void faults();
    void clearEmptiesAllThree();
    void buttonsWithoutAction_data();
    void buttonsWithoutAction();
    void homeMinimisesAndKeepsTexts();
    void closeBoxForgetsTheTexts();
};

void CalculatorTest::computes_data()
{
    // Column names and types must match the QFETCH lines in computes(), and each row must give its
    // values in this order.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("c");

    QTest::newRow("7 + 2") << "en" << "7" << "2" << "cmdP" << "9";
    QTest::newRow("7 - 2") << "en" << "7" << "2" << "cmdM" << "5";
    QTest::newRow("7 * 2") << "en" << "7" << "2" << "cmdU" << "14";
    QTest::newRow("7 \\ 2 is not whole-number division") << "en" << "7" << "2" << "cmdD" << "3.5";
    QTest::newRow("Sqr 7") << "en" << "7" << "2" << "crh" << "2.64575131106459";
    // Joining the two texts would give 12, so this row shows that the operands are converted to
    // numbers before they are added.
    QTest::newRow("1 + 2 adds, never joins") << "en" << "1" << "2" << "cmdP" << "3";
    QTest::newRow("Sqr 16 with B empty") << "en" << "16" << "" << "crh" << "4";
    QTest::newRow("2 - 7") << "en" << "2" << "7" << "cmdM" << "-5";
    // Fifteen significant digits: one 3 before the point and fourteen after it.
    QTest::newRow("10 \\ 3 to 15 digits") << "en" << "10" << "3" << "cmdD" << "3.33333333333333";
    // In binary doubles the sum is 3.3000000000000004 or thereabouts; rounding to 15 digits brings
    // it back to 3.3.
    QTest::newRow("1.1 + 2.2") << "en" << "1.1" << "2.2" << "cmdP" << "3.3";
    // The true product, 1E-400, is smaller than any double above zero. That counts as a result of
    // 0, not as a fault, unlike the overflow rows in faults_data().
    QTest::newRow("1E-200 * 1E-200 underflows to 0") << "en" << "1E-200" << "1E-200" << "cmdU" << "0";
    QTest::newRow("ru: 2,5 * 0,5") << "ru" << "2,5" << "0,5" << "cmdU" << "1,25";
    QTest::newRow("ru: 7 \\ 2") << "ru" << "7" << "2" << "cmdD" << "3,5";
    // Grouping is accepted on input but not produced: 1000 + 2,5 shows as 1002,5 with no space.
    QTest::newRow("ru: grouped 1 000 + 2,5") << "ru" << "1" + nbsp + "000" << "2,5" << "cmdP" << "1002,5";
}

void CalculatorTest::computes()
{
    QFETCH(QString, locale);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, button);
    QFETCH(QString, c);

    System system(numbersFor(locale));
    system.registry().show(names::calculator);
    settle();
    typeInto(box("A"), a);
    typeInto(box("B"), b);
    typeInto(box("C"), "typed");  // never read, replaced by the result
    clickButton(names::calculator, button);
    // A and B are compared with the very text typed, so a button that reformatted its operands
    // would fail here too.
    QCOMPARE(boxTexts(), (QStringList{"A=" + a, "B=" + b, "C=" + c}));
    QCOMPARE(system.lastFault(), QString());
}

void CalculatorTest::faults_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("button");
    // Written as window/box:kind. A failed conversion names the box being read, a failed
    // calculation names C.
    QTest::addColumn<QString>("fault");

    // "+" converts B first, the others A first.
    QTest::newRow("+: A x, B 1E400 fails at B") << "en" << "x" << "1E400" << "cmdP" << "calculator/B:Overflow";
    // Either text would fail alone: x is no number and 1E400 is beyond a double's range. The box
    // named in the fault therefore tells which one was converted first.
    QTest::newRow("-: A x, B 1E400 fails at A") << "en" << "x" << "1E400" << "cmdM" << "calculator/A:NotANumber";
    QTest::newRow("*: A x, B 1E400 fails at A") << "en" << "x" << "1E400" << "cmdU" << "calculator/A:NotANumber";
    QTest::newRow("\\: A x, B 1E400 fails at A") << "en" << "x" << "1E400" << "cmdD" << "calculator/A:NotANumber";
    QTest::newRow("+: A 1E400, B x fails at B") << "en" << "1E400" << "x" << "cmdP" << "calculator/B:NotANumber";
    QTest::newRow("-: A 1E400, B x fails at A") << "en" << "1E400" << "x" << "cmdM" << "calculator/A:Overflow";
    QTest::newRow("+: empty boxes fail at B") << "en" << "" << "" << "cmdP" << "calculator/B:NotANumber";
    QTest::newRow("\\: empty boxes fail at A") << "en" << "" << "" << "cmdD" << "calculator/A:NotANumber";
    QTest::newRow("Sqr reads A only: A x, B 1E400") << "en" << "x" << "1E400" << "crh" << "calculator/A:NotANumber";
    // -4 converts, so the fault comes from the root and lands at C. Had B been read, its x would
    // have failed at B instead.
    QTest::newRow("Sqr -4, B not read") << "en" << "-4" << "x" << "crh" << "calculator/C:InvalidOperation";
    QTest::newRow("5 \\ 0") << "en" << "5" << "0" << "cmdD" << "calculator/C:DivisionByZero";
    // Zero by zero is a different kind of fault from 5 by zero, so the divisor alone does not
    // decide it.
    QTest::newRow("0 \\ 0") << "en" << "0" << "0" << "cmdD" << "calculator/C:InvalidOperation";
    // Both operands are valid here; only the product, 1E400, leaves the range of a double.
    QTest::newRow("1E200 * 1E200") << "en" << "1E200" << "1E200" << "cmdU" << "calculator/C:Overflow";
    QTest::newRow("1E308 + 1E308") << "en" << "1E308" << "1E308" << "cmdP" << "calculator/C:Overflow";
    QTest::newRow("-1E308 - 1E308") << "en" << "-1E308" << "1E308" << "cmdM" << "calculator/C:Overflow";
    QTest::newRow("1E308 \\ 1E-10") << "en" << "1E308" << "1E-10" << "cmdD" << "calculator/C:Overflow";
    QTest::newRow("ru: a full stop is no decimal separator") << "ru" << "2.5" << "2" << "cmdU"
        << "calculator/A:NotANumber";
}

void CalculatorTest::faults()
{
    QFETCH(QString, locale);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, button);
    QFETCH(QString, fault);

    System system(numbersFor(locale));
    system.registry().show(names::calculator);
    settle();
    typeInto(box("A"), a);
    typeInto(box("B"), b);
    typeInto(box("C"), "42");
    // C holds 42 by now, so a button that emptied or overwrote C before failing would show up in
    // the comparison below.
    const QStringList before = boxTexts();

    clickButton(names::calculator, button);
    QCOMPARE(system.lastFault(), named(fault));
    QCOMPARE(noticeProblem(named(fault)), QString());  // the pupil sees it, at that box
    QCOMPARE(system.faultCount(), 1);
    QCOMPARE(boxTexts(), before);

    // The same button must work again after its fault, in the same window, without adding to the
    // fault count.
    typeInto(box("A"), "7");
    typeInto(box("B"), "2");
    clickButton(names::calculator, button);
    // Results for 7 and 2 by button. A button newly used in faults_data() needs an entry here,
    // since a missing key yields an empty string.
    const QHash<QString, QString> result{
        {"cmdP", "9"}, {"cmdM", "5"}, {"cmdU", "14"}, {"cmdD", locale == "ru" ? "3,5" : "3.5"},
        {"crh", locale == "ru" ? "2,64575131106459" : "2.64575131106459"}};
    QCOMPARE(text(names::calculator, "C"), result[button]);
    QCOMPARE(system.faultCount(), 1);
}

void CalculatorTest::clearEmptiesAllThree()
{
    System system;
    system.registry().show(names::calculator);
    settle();
    typeInto(box("A"), "7");
    typeInto(box("B"), "2");
    // Fills C as well, so that clearing has something to remove from every box.
    clickButton(names::calculator, "cmdU");
    QCOMPARE(text(names::calculator, "C"), QStringLiteral("14"));

    clickButton(names::calculator, "Clear");
    QCOMPARE(boxTexts(), (QStringList{"A=", "B=", "C="}));
    QCOMPARE(system.faultCount(), 0);
    // The boxes are left empty rather than zero: adding now fails at B, the box that "+" converts
    // first.
    clickButton(names::calculator, "cmdP");
    QCOMPARE(system.lastFault(), named("calculator/B:NotANumber"));
    QCOMPARE(boxTexts(), (QStringList{"A=", "B=", "C="}));
}

void CalculatorTest::buttonsWithoutAction_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Sin") << "cby";
    QTest::newRow("Cos") << "rjc";
    QTest::newRow("Tg") << "nu";
}

void CalculatorTest::buttonsWithoutAction()
{
    QFETCH(QString, button);
    System system;
    system.registry().show(names::calculator);
    settle();
    typeInto(box("A"), "7");
    typeInto(box("B"), "2");
    // Puts 9 in C first, so that a button which cleared or recomputed C would be noticed.
    clickButton(names::calculator, "cmdP");
    const QStringList before = boxTexts();

    QVERIFY(control(names::calculator, button)->isVisible());
    clickButton(names::calculator, button);
    QCOMPARE(boxTexts(), before);
    QCOMPARE(system.faultCount(), 0);
    QVERIFY(isVisible(names::calculator));
}

// Through the main page; "На главную" minimises the calculator, and opening
// it again from the main page leaves it minimised with the same texts.
void CalculatorTest::homeMinimisesAndKeepsTexts()
{
    System system;
    system.start();
    clickButton(names::startPrompt, "Command1");
    clickButton(names::mainPage, "Command3");
    QVERIFY(isVisible(names::calculator));
    QCOMPARE(boxTexts(), (QStringList{"A=", "B=", "C="}));
    QCOMPARE(window(names::calculator)->focusWidget(), box("A"));

    typeInto(box("A"), "7");
    typeInto(box("B"), "2");
    clickButton(names::calculator, "cmdD");
    const QStringList computed{"A=7", "B=2", "C=3.5"};
    QCOMPARE(boxTexts(), computed);

    // Kept to prove below that the main page brings back this same window object and not a second
    // calculator.
    QWidget* const shown = window(names::calculator);
    clickButton(names::calculator, "Forrm2");
    QVERIFY(isMinimised(names::calculator));
    QVERIFY(isVisible(names::mainPage));
    QCOMPARE(boxTexts(), computed);

    clickButton(names::mainPage, "Command3");
    QCOMPARE(window(names::calculator), shown);
    QVERIFY(isMinimised(names::calculator));
    QCOMPARE(boxTexts(), computed);

    // The user restores it from the task bar.
    window(names::calculator)->setWindowState(Qt::WindowNoState);
    settle();
    QVERIFY(isVisible(names::calculator) && !isMinimised(names::calculator));
    QCOMPARE(boxTexts(), computed);
    // 7 + 2 replaces the 3.5, so the kept texts still serve as operands after the window is
    // restored.
    clickButton(names::calculator, "cmdP");
    QCOMPARE(text(names::calculator, "C"), QStringLiteral("9"));
    QCOMPARE(system.faultCount(), 0);
}

void CalculatorTest::closeBoxForgetsTheTexts()
{
    System system;
    system.registry().show(names::calculator);
    settle();
    typeInto(box("A"), "7");
    typeInto(box("B"), "2");
    clickButton(names::calculator, "cmdP");
    QCOMPARE(text(names::calculator, "C"), QStringLiteral("9"));

    closeByCloseBox(names::calculator);
    // The window must be unloaded before the next show, which then has to load a new one with
    // empty boxes.
    QVERIFY(!isLoaded(names::calculator));
    system.registry().show(names::calculator);
    settle();
    QCOMPARE(boxTexts(), (QStringList{"A=", "B=", "C="}));
}

// Supplies main() and runs the slots. The .moc include after it is needed because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(CalculatorTest)
#include "tst_calculator.moc"
