// SPDX-License-Identifier: GPL-3.0-or-later
// The Pythagorean theorem window frm1: the upper "Считать." writes A² + B²
// into C, the lower one C1² − B1² into A1; the result boxes are disabled.
#include "system_fixture.h"

using namespace testing;

namespace {

// Drives the window with simulated typing, clicks and keys, and compares the boxes' texts and the
// fault record with expected strings. The table-driven tests build a System per row, show the
// window, settle, and use rowOf to turn a button's name into the boxes to fill and read. A failing
// click must report one fault and change no box, and the same window must then still compute. Two
// further tests cover focus: what the disabled boxes refuse, and a whole session without the
// mouse.
const ControlsOf box{names::pythagoras};

// Each entry has the form "A=3". The order is fixed because keyboardOnly compares the list with a
// literal, while faults compares two snapshots.
QStringList boxTexts()
{
    return texts(names::pythagoras, {"A", "B", "C", "C1", "B1", "A1"});
}

// The boxes each button reads and the box it writes.
struct Row {
    QString first, second, result;
};
Row rowOf(const QString& button)
{
    // Any name but "Go" selects the lower row. There the order counts: first is C1, the box whose
    // square is subtracted from.
    return button == QLatin1String("Go") ? Row{"A", "B", "C"} : Row{"C1", "B1", "A1"};
}

}  // namespace

class PythagorasTest : public QObject {
    Q_OBJECT

private slots:
    void squares_data();
    void squares();
    void faults_data();
    void faults();
    void resultBoxesAreUnreachable();
    void keyboardOnly();
};

void PythagorasTest::squares_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("first");   // A or C1
    QTest::addColumn<QString>("second");  // B or B1
    QTest::addColumn<QString>("square");

    QTest::newRow("upper 3, 4") << "en" << "Go" << "3" << "4" << "25";
    QTest::newRow("upper -3, 4: the sign plays no part") << "en" << "Go" << "-3" << "4" << "25";
    // In double arithmetic this sum lands slightly above 0.05, so the row also requires rounding
    // on the way to text.
    QTest::newRow("upper 0.1, 0.2") << "en" << "Go" << "0.1" << "0.2" << "0.05";
    QTest::newRow("lower 5, 4") << "en" << "Go1" << "5" << "4" << "9";
    QTest::newRow("lower 3, 5: a negative difference") << "en" << "Go1" << "3" << "5" << "-16";
    QTest::newRow("ru: upper 1,5 and 2") << "ru" << "Go" << "1,5" << "2" << "6,25";
    QTest::newRow("ru: lower 2,5 and 1,5") << "ru" << "Go1" << "2,5" << "1,5" << "4";
    // A no-break space is accepted between digit groups on input, but the result is expected
    // without grouping.
    QTest::newRow("ru: upper grouped 1 000 and 0") << "ru" << "Go" << "1" + nbsp + "000" << "0" << "1000000";
}

void PythagorasTest::squares()
{
    QFETCH(QString, locale);
    QFETCH(QString, button);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, square);

    System system(numbersFor(locale));
    system.registry().show(names::pythagoras);
    settle();
    const Row row = rowOf(button);
    typeInto(box(row.first), first);
    typeInto(box(row.second), second);
    clickButton(names::pythagoras, button);
    QCOMPARE(text(names::pythagoras, row.result), square);
    // The inputs must stay exactly as typed: "1,5" or a grouped number is not rewritten by the
    // calculation.
    QCOMPARE(text(names::pythagoras, row.first), first);
    QCOMPARE(text(names::pythagoras, row.second), second);
    // The other row is left alone.
    const Row other = rowOf(button == QLatin1String("Go") ? QStringLiteral("Go1") : QStringLiteral("Go"));
    QCOMPARE(text(names::pythagoras, other.result), storedText(names::pythagoras, other.result));
    QCOMPARE(system.lastFault(), QString());
}

void PythagorasTest::faults_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("first");   // A or C1; null: the stored blank
    QTest::addColumn<QString>("second");  // B or B1
    QTest::addColumn<QString>("fault");

    // A default-constructed QString is null, which isNull() tells apart from an empty text, so
    // faults() can skip typing for it.
    const QString keep;
    // The upper button squares B before it converts A.
    QTest::newRow("upper: stored blanks fail at B") << "Go" << keep << keep << "pythagoras/B:NotANumber";
    QTest::newRow("upper: A x, B y fails at B") << "Go" << "x" << "y" << "pythagoras/B:NotANumber";
    // 1E400 is beyond a double already as input, so the fault names B, not the result box.
    QTest::newRow("upper: A x, B 1E400") << "Go" << "x" << "1E400" << "pythagoras/B:Overflow";
    QTest::newRow("upper: A 1E400, B x") << "Go" << "1E400" << "x" << "pythagoras/B:NotANumber";
    // 1E200 is a valid input, but its square, 1E400, is not a valid double. The fault therefore
    // names C, and the x in A is never reached.
    QTest::newRow("upper: B squared overflows before A") << "Go" << "x" << "1E200" << "pythagoras/C:Overflow";
    QTest::newRow("upper: A 1E200, B 1") << "Go" << "1E200" << "1" << "pythagoras/C:Overflow";
    // Each square is 1E308 and still fits; only their sum, 2E308, passes the double limit of about
    // 1.8E308.
    QTest::newRow("upper: the sum overflows") << "Go" << "1E154" << "1E154" << "pythagoras/C:Overflow";
    // The lower button squares C1 before it converts B1.
    QTest::newRow("lower: stored blanks fail at C1") << "Go1" << keep << keep << "pythagoras/C1:NotANumber";
    QTest::newRow("lower: C1 x, B1 1E400") << "Go1" << "x" << "1E400" << "pythagoras/C1:NotANumber";
    QTest::newRow("lower: C1 1E400, B1 x") << "Go1" << "1E400" << "x" << "pythagoras/C1:Overflow";
    QTest::newRow("lower: C1 squared overflows before B1") << "Go1" << "1E200" << "x" << "pythagoras/A1:Overflow";
    // C1 squared is 1 and passes, so this row reaches the second square, 1E400, which overflows.
    QTest::newRow("lower: B1 squared overflows") << "Go1" << "1" << "1E200" << "pythagoras/A1:Overflow";
}

void PythagorasTest::faults()
{
    QFETCH(QString, button);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, fault);

    System system;
    system.registry().show(names::pythagoras);
    settle();
    const Row row = rowOf(button);
    if (!first.isNull())
        typeInto(box(row.first), first);
    if (!second.isNull())
        typeInto(box(row.second), second);
    // Taken after typing, so the later comparison covers the faulty inputs as well as the
    // untouched boxes.
    const QStringList before = boxTexts();

    clickButton(names::pythagoras, button);
    QCOMPARE(system.lastFault(), named(fault));
    QCOMPARE(noticeProblem(named(fault)), QString());  // the pupil sees it, at that box
    QCOMPARE(system.faultCount(), 1);
    QCOMPARE(boxTexts(), before);

    // The same window must recover: 3 and 4 give 25 above, 5 and 4 give 9 below, and the fault
    // count stays at 1.
    const bool upper = button == QLatin1String("Go");
    typeInto(box(row.first), upper ? "3" : "5");
    typeInto(box(row.second), "4");
    clickButton(names::pythagoras, button);
    QCOMPARE(text(names::pythagoras, row.result), QLatin1String(upper ? "25" : "9"));
    QCOMPARE(system.faultCount(), 1);
}

// C and A1 are disabled: a click does not focus them, typing does not reach
// them, and Tab goes from B1 straight to the lower "Считать.".
void PythagorasTest::resultBoxesAreUnreachable()
{
    System system;
    system.registry().show(names::pythagoras);
    settle();
    QWidget* const top = window(names::pythagoras);
    QVERIFY(!box("C")->isEnabled());
    QVERIFY(!box("A1")->isEnabled());

    for (const char* result : {"C", "A1"}) {
        click(box(result));
        QVERIFY(top->focusWidget() != box(result));
        // The 9 goes to whichever widget holds the focus, as real typing would, not directly to
        // the disabled box. With no focus there is nothing to type into.
        if (QWidget* focused = top->focusWidget())
            QTest::keyClicks(focused, "9");
        settle();
    }
    QCOMPARE(text(names::pythagoras, "C"), storedText(names::pythagoras, "C"));
    QCOMPARE(text(names::pythagoras, "A1"), storedText(names::pythagoras, "A1"));

    box("B1")->setFocus();
    QTest::keyClick(box("B1"), Qt::Key_Tab);
    QCOMPARE(top->focusWidget(), control(names::pythagoras, "Go1"));
    // Backtab checks that A1 is skipped in the reverse direction too.
    QTest::keyClick(control(names::pythagoras, "Go1"), Qt::Key_Backtab);
    QCOMPARE(top->focusWidget(), box("B1"));
    box("B")->setFocus();
    QTest::keyClick(box("B"), Qt::Key_Tab);
    QCOMPARE(top->focusWidget(), control(names::pythagoras, "Go"));
    QCOMPARE(system.faultCount(), 0);
}

// Both rows worked from the keyboard alone: typing, Tab, then Enter or Space
// on "Считать.".
void PythagorasTest::keyboardOnly()
{
    System system;
    system.registry().show(names::pythagoras);
    settle();
    QWidget* const top = window(names::pythagoras);
    QCOMPARE(top->focusWidget(), box("A"));
    // Asks for the focused widget on each call, so consecutive calls fill consecutive boxes.
    // Ctrl+A selects the old text first, so the keys replace it instead of adding to it.
    const auto typeAndTab = [&](const char* keys) {
        QWidget* focused = top->focusWidget();
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused, keys);
        QTest::keyClick(focused, Qt::Key_Tab);
    };
    typeAndTab("3");
    typeAndTab("4");
    QCOMPARE(top->focusWidget(), control(names::pythagoras, "Go"));
    QTest::keyClick(top->focusWidget(), Qt::Key_Return);
    settle();
    QCOMPARE(text(names::pythagoras, "C"), QStringLiteral("25"));

    // The focus is still on the upper button after Return; Tab takes it to C1, where the next
    // typeAndTab starts.
    QTest::keyClick(top->focusWidget(), Qt::Key_Tab);
    typeAndTab("5");
    typeAndTab("4");
    QCOMPARE(top->focusWidget(), control(names::pythagoras, "Go1"));
    QTest::keyClick(top->focusWidget(), Qt::Key_Space);
    settle();
    QCOMPARE(boxTexts(), (QStringList{"A=3", "B=4", "C=25", "C1=5", "B1=4", "A1=9"}));
    QCOMPARE(system.faultCount(), 0);
}

QTEST_MAIN(PythagorasTest)
#include "tst_pythagoras.moc"
