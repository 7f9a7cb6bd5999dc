// SPDX-License-Identifier: GPL-3.0-or-later
// The figure area windows: the triangle Form1 and the trapezoid Form4
// compute on a double click in their result box, the rectangle Form3 on
// every change of its result box, which runs its handler once more inside
// its own write. Reached through the figure chooser Form2.
#include "system_fixture.h"

using namespace testing;

namespace {

// The trapezoid needs C as an input, so its area goes to CC. The other two windows take only A and
// B and show the area in C.
QString resultBoxOf(const QString& window)
{
    return window == names::trapezoid ? QStringLiteral("CC") : QStringLiteral("C");
}

// Inputs come first and the result box last. faults() replaces the last entry and
// throughTheChooser() types into all but the last, so both depend on this order.
QStringList boxNamesOf(const QString& window)
{
    return window == names::trapezoid ? QStringList{"A", "B", "C", "CC"} : QStringList{"A", "B", "C"};
}

// Gives entries such as "A=6" in the order of boxNamesOf(), so one comparison covers the inputs
// and the result together.
QStringList boxTexts(const QString& window)
{
    return texts(window, boxNamesOf(window));
}

// A null value leaves the box untouched with its stored text. An empty but non-null string would
// still be typed, so data rows must use a default-constructed QString to mean "leave alone".
void typeUnlessNull(const QString& window, const QString& box, const QString& value)
{
    if (!value.isNull())
        typeInto(control(window, box), value);
}

// One keystroke at the end of the rectangle's C, as a user adds a character.
void keystrokeInRectangle(QChar key)
{
    QWidget* box = control(names::rectangle, "C");
    box->setFocus();
    // With the caret at the end, the key is appended to what the box holds: "1" followed by the
    // key 5 becomes "15", which the rectangle tests count on.
    QTest::keyClick(box, Qt::Key_End);
    // toLatin1() yields 0 for a character outside Latin-1, so the key must be a Latin-1 one.
    QTest::keyClick(box, key.toLatin1());
    settle();
}

// What makes the window compute: a double click in the result box, or for
// the rectangle an edit of it.
void compute(const QString& window)
{
    // The digit is replaced by the area when the handler succeeds and stays in the box when it
    // fails. faults() therefore expects a trailing 7 in the rectangle's C.
    if (window == names::rectangle)
        keystrokeInRectangle(QLatin1Char('7'));
    else
        doubleClick(control(window, resultBoxOf(window)));
}

// Counts the Change events of a box: each one runs the handler bound to it.
struct ChangeCount {
    // Counting starts at construction, so a test creates the counter after any typing that should
    // not count.
    explicit ChangeCount(QWidget* box)
    {
        // The lambda captures this object's address and the connection has no context object to
        // end it, so the counter must stay where it was built and disconnect itself.
        connection = QObject::connect(qobject_cast<shell::TextBox*>(box), &shell::TextBox::Change,
                                      [this] { ++count; });
    }
    // Without this, a later Change would write to a destroyed counter. The tests declare the
    // counter after the System, so it is destroyed first.
    ~ChangeCount() { QObject::disconnect(connection); }
    // May be set back to 0 in the middle of a test to measure the next edit alone.
    int count = 0;
    QMetaObject::Connection connection;
};

}  // namespace

// Qt Test runs each slot on its own and feeds it the rows of the slot with the same name plus
// _data. Each test builds its own System, so typed texts and fault counts do not carry over from
// one row to the next.
class AreasTest : public QObject {
    Q_OBJECT

private slots:
    void areas_data();
    void areas();
    void faults_data();
    void faults();
    void singleClickInResultBoxDoesNothing_data();
    void singleClickInResultBoxDoesNothing();
    void typingIntoTriangleResultIsOnlyTyping();
    void rectangleKeystrokeGivesAreaAtOnce();
    void rectangleEditThatIsAlreadyTheAreaRunsOnce();
    void rectangleMeasuresAloneDoNotUpdateArea();
    void throughTheChooser_data();
    void throughTheChooser();
};

void AreasTest::areas_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");  // the names::trapezoid's height
    QTest::addColumn<QString>("area");

    // Default-constructed and so null, which makes areas() skip box C for the windows where it is
    // the result.
    const QString none;
    QTest::newRow("triangle 6, 4") << "en" << names::triangle << "6" << "4" << none << "12";
    QTest::newRow("triangle 3, 5") << "en" << names::triangle << "3" << "5" << none << "7.5";
    QTest::newRow("rectangle 3, 5") << "en" << names::rectangle << "3" << "5" << none << "15";
    // Negative measures are accepted: -2 * 0.5 gives -1 and no fault.
    QTest::newRow("rectangle -2, 0.5") << "en" << names::rectangle << "-2" << "0.5" << none << "-1";
    // The mean of the parallel sides times the height: (3 + 5) / 2 * 4 = 16.
    QTest::newRow("trapezoid 3, 5, 4") << "en" << names::trapezoid << "3" << "5" << "4" << "16";
    // The sides cancel out, (-2 + 2) / 2 * 7 = 0, and a zero area is shown as "0", not as an empty
    // box.
    QTest::newRow("trapezoid -2, 2, 7") << "en" << names::trapezoid << "-2" << "2" << "7" << "0";
    QTest::newRow("ru: triangle 2,5, 3") << "ru" << names::triangle << "2,5" << "3" << none << "3,75";
    QTest::newRow("ru: rectangle 2,5, 1,5") << "ru" << names::rectangle << "2,5" << "1,5" << none << "3,75";
    // (1.5 + 2) / 2 * 0.5 = 0.875. The comma is used in both input and output, and the leading
    // zero is kept.
    QTest::newRow("ru: trapezoid 1,5, 2, 0,5") << "ru" << names::trapezoid << "1,5" << "2" << "0,5" << "0,875";
    // The no-break space is accepted as a group separator on input, 1000 * 3 / 2 = 1500, but the
    // result is written without one.
    QTest::newRow("ru: grouped triangle base") << "ru" << names::triangle << "1" + nbsp + "000" << "3" << none
        << "1500";
    QTest::newRow("ru: grouped trapezoid sides")
        << "ru" << names::trapezoid << "1" + nbsp + "000" << "2" + nbsp + "000" << "2" << "3000";
}

void AreasTest::areas()
{
    QFETCH(QString, locale);
    QFETCH(QString, window);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, c);
    QFETCH(QString, area);

    // The number format is handed over before the window is shown, and both the typed measures and
    // the expected area are written in it.
    System system(numbersFor(locale));
    system.registry().show(window);
    settle();
    typeInto(control(window, "A"), a);
    typeInto(control(window, "B"), b);
    typeUnlessNull(window, "C", c);
    compute(window);
    // For the rectangle this also shows that the 7 typed by compute() was replaced by the area.
    QCOMPARE(text(window, resultBoxOf(window)), area);
    // The inputs must keep the text exactly as typed; a grouped "1 000", for instance, is not
    // rewritten as 1000.
    QCOMPARE(text(window, "A"), a);
    QCOMPARE(text(window, "B"), b);
    QCOMPARE(system.lastFault(), QString());
}

// Rows with two bad boxes pin down the order of conversion: the boxes hold different kinds of bad
// text, so the reported box and kind show which was converted first.
void AreasTest::faults_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("a");  // null: the stored blank
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("fault");

    const QString keep;
    // The triangle and the rectangle convert A, then B.
    QTest::newRow("triangle: stored blanks fail at A") << names::triangle << keep << keep << keep
        << "triangle/A:NotANumber";
    QTest::newRow("triangle: A x, B 1E400") << names::triangle << "x" << "1E400" << keep << "triangle/A:NotANumber";
    QTest::newRow("triangle: A 1E400, B x") << names::triangle << "1E400" << "x" << keep << "triangle/A:Overflow";
    // Both factors convert, but 1E200 * 1E200 = 1E400 is beyond the range of a double (about
    // 1.8E308). The fault is therefore reported at the result box, not at an input.
    QTest::newRow("triangle: the product overflows") << names::triangle << "1E200" << "1E200" << keep
        << "triangle/C:Overflow";
    QTest::newRow("rectangle: stored blanks fail at A") << names::rectangle << keep << keep << keep
        << "rectangle/A:NotANumber";
    QTest::newRow("rectangle: A x, B 1E400") << names::rectangle << "x" << "1E400" << keep << "rectangle/A:NotANumber";
    QTest::newRow("rectangle: A 1E400, B x") << names::rectangle << "1E400" << "x" << keep << "rectangle/A:Overflow";
    QTest::newRow("rectangle: B not a number") << names::rectangle << "3" << "x" << keep << "rectangle/B:NotANumber";
    QTest::newRow("rectangle: the product overflows") << names::rectangle << "1E200" << "1E200" << keep
        << "rectangle/C:Overflow";
    // The trapezoid converts B, then A, adds, then converts C.
    QTest::newRow("trapezoid: stored blanks fail at B") << names::trapezoid << keep << keep << keep
        << "trapezoid/B:NotANumber";
    // The same texts as in the triangle row give a different fault here, because B is converted
    // first and 1E400 overflows before the x in A is looked at.
    QTest::newRow("trapezoid: A x, B 1E400") << names::trapezoid << "x" << "1E400" << "4" << "trapezoid/B:Overflow";
    QTest::newRow("trapezoid: A 1E400, B x") << names::trapezoid << "1E400" << "x" << "4" << "trapezoid/B:NotANumber";
    QTest::newRow("trapezoid: A overflows before C") << names::trapezoid << "1E400" << "3" << "x"
        << "trapezoid/A:Overflow";
    QTest::newRow("trapezoid: C after B and A") << names::trapezoid << "3" << "5" << "x" << "trapezoid/C:NotANumber";
    // Each side fits a double but their sum, 2E308, does not. The fault comes at CC although C
    // holds an x, so the sum is computed before C is converted.
    QTest::newRow("trapezoid: the sum overflows before C")
        << names::trapezoid << "1E308" << "1E308" << "x" << "trapezoid/CC:Overflow";
    // Here the sum, 2E200, still fits; only multiplying by the height 1E200 leaves the range.
    QTest::newRow("trapezoid: the product overflows")
        << names::trapezoid << "1E200" << "1E200" << "1E200" << "trapezoid/CC:Overflow";
}

// Checks a failed computation and then a successful one in the same window, so a fault must leave
// the window usable.
void AreasTest::faults()
{
    QFETCH(QString, window);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, c);
    QFETCH(QString, fault);

    System system;
    system.registry().show(window);
    settle();
    typeUnlessNull(window, "A", a);
    typeUnlessNull(window, "B", b);
    if (window == names::trapezoid)
        typeUnlessNull(window, "C", c);
    // Taken before compute(), since the failing handler must leave all the boxes as they were.
    QStringList expected = boxTexts(window);
    if (window == names::rectangle)  // the user's edit stays
        expected.last() = QStringLiteral("C=") + storedText(window, QStringLiteral("C")) + QLatin1Char('7');

    compute(window);
    QCOMPARE(system.lastFault(), named(fault));
    QCOMPARE(noticeProblem(named(fault)), QString());  // the pupil sees it, at that box
    // Exactly one for the rectangle too: the handler fails before its own write, so no second
    // Change runs it again.
    QCOMPARE(system.faultCount(), 1);
    QCOMPARE(boxTexts(window), expected);

    typeInto(control(window, "A"), "3");
    typeInto(control(window, "B"), "5");
    if (window == names::trapezoid)
        typeInto(control(window, "C"), "4");
    // The rectangle gets another 7 behind the one left from the failure, and the area replaces the
    // whole text.
    compute(window);
    const QHash<QString, QString> area{{names::triangle, "7.5"}, {names::rectangle, "15"}, {names::trapezoid, "16"}};
    QCOMPARE(text(window, resultBoxOf(window)), area[window]);
    // Still the one fault from before: neither correcting the measures nor computing again raised
    // another.
    QCOMPARE(system.faultCount(), 1);
}

// The rectangle has no row because its handler is bound to edits of the result box, not to clicks.
void AreasTest::singleClickInResultBoxDoesNothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("triangle") << names::triangle;
    QTest::newRow("trapezoid") << names::trapezoid;
}

void AreasTest::singleClickInResultBoxDoesNothing()
{
    QFETCH(QString, window);
    System system;
    system.registry().show(window);
    settle();
    typeInto(control(window, "A"), "6");
    typeInto(control(window, "B"), "4");
    if (window == names::trapezoid)
        typeInto(control(window, "C"), "2");
    const QStringList before = boxTexts(window);

    click(control(window, resultBoxOf(window)));
    QCOMPARE(boxTexts(window), before);
    QCOMPARE(system.faultCount(), 0);
    // Shows that the measures were good and the handler is reachable, so the single click really
    // did nothing. The trapezoid gives (6 + 4) / 2 * 2 = 10, the triangle 6 * 4 / 2 = 12.
    doubleClick(control(window, resultBoxOf(window)));
    QCOMPARE(text(window, resultBoxOf(window)), QLatin1String(window == names::trapezoid ? "10" : "12"));
}

void AreasTest::typingIntoTriangleResultIsOnlyTyping()
{
    System system;
    system.registry().show(names::triangle);
    settle();
    typeInto(control(names::triangle, "A"), "6");
    typeInto(control(names::triangle, "B"), "4");
    // With valid measures in A and B, a handler run would replace this text by 12, so "abc" still
    // standing shows that none took place.
    typeInto(control(names::triangle, "C"), "abc");
    QCOMPARE(boxTexts(names::triangle), (QStringList{"A=6", "B=4", "C=abc"}));
    QCOMPARE(system.faultCount(), 0);
}

// One keystroke runs the handler for the edit and once more for its own
// write, which gives the same text and raises no further Change.
void AreasTest::rectangleKeystrokeGivesAreaAtOnce()
{
    System system;
    system.registry().show(names::rectangle);
    settle();
    typeInto(control(names::rectangle, "A"), "3");
    typeInto(control(names::rectangle, "B"), "5");

    ChangeCount changes(control(names::rectangle, "C"));
    keystrokeInRectangle(QLatin1Char('x'));
    QCOMPARE(text(names::rectangle, "C"), QStringLiteral("15"));
    QCOMPARE(changes.count, 2);

    // "15" becomes "159", the third Change; writing "15" back is the fourth. The write inside that
    // run changes nothing, which ends the recursion.
    keystrokeInRectangle(QLatin1Char('9'));
    QCOMPARE(text(names::rectangle, "C"), QStringLiteral("15"));
    QCOMPARE(changes.count, 4);
    QCOMPARE(system.faultCount(), 0);
}

// With A still blank the edit fails at A and stays; once the measures are
// typed, an edit that leaves "15" runs the handler once, writing nothing new.
void AreasTest::rectangleEditThatIsAlreadyTheAreaRunsOnce()
{
    System system;
    system.registry().show(names::rectangle);
    settle();
    ChangeCount changes(control(names::rectangle, "C"));
    // Arrives as a single Change. The handler fails at A before it writes, so the "1" stays for
    // the keystroke below to build on.
    typeInto(control(names::rectangle, "C"), "1");
    QCOMPARE(system.lastFault(), named("rectangle/A:NotANumber"));
    QCOMPARE(system.faultCount(), 1);
    QCOMPARE(text(names::rectangle, "C"), QStringLiteral("1"));
    QCOMPARE(changes.count, 1);

    typeInto(control(names::rectangle, "A"), "3");
    typeInto(control(names::rectangle, "B"), "5");
    // Drops the Change of the failed edit, so the next check counts the keystroke alone.
    changes.count = 0;
    // Appending 5 to the "1" left in the box gives "15", which is already 3 * 5. The handler's
    // write leaves the text the same and raises no second Change.
    keystrokeInRectangle(QLatin1Char('5'));
    QCOMPARE(text(names::rectangle, "C"), QStringLiteral("15"));
    QCOMPARE(changes.count, 1);
    QCOMPARE(system.faultCount(), 1);
}

void AreasTest::rectangleMeasuresAloneDoNotUpdateArea()
{
    System system;
    system.registry().show(names::rectangle);
    settle();
    typeInto(control(names::rectangle, "A"), "3");
    typeInto(control(names::rectangle, "B"), "5");
    // Valid measures are in place, yet C still holds its stored text, as nothing has edited it.
    QCOMPARE(text(names::rectangle, "C"), storedText(names::rectangle, "C"));
    keystrokeInRectangle(QLatin1Char('x'));
    QCOMPARE(text(names::rectangle, "C"), QStringLiteral("15"));

    ChangeCount changes(control(names::rectangle, "C"));
    typeInto(control(names::rectangle, "A"), "4");
    typeInto(control(names::rectangle, "B"), "6");
    QCOMPARE(text(names::rectangle, "C"), QStringLiteral("15"));
    // The old area, 15, stays beside the measures 4 and 6, and no Change means that C was not even
    // briefly rewritten. The next keystroke brings it to 4 * 6 = 24.
    QCOMPARE(changes.count, 0);
    keystrokeInRectangle(QLatin1Char('x'));
    QCOMPARE(text(names::rectangle, "C"), QStringLiteral("24"));
    QCOMPARE(system.faultCount(), 0);
}

void AreasTest::throughTheChooser_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("chooserButton");
    QTest::addColumn<QStringList>("stored");
    // Used twice: the entries before the last supply the texts to type, and the full list is what
    // the window must show afterwards.
    QTest::addColumn<QStringList>("computed");

    QTest::newRow("triangle") << names::triangle << "Command1" << storedTexts(names::triangle, {"A", "B", "C"})
                              << QStringList{"A=6", "B=4", "C=12"};
    QTest::newRow("rectangle") << names::rectangle << "Command2" << storedTexts(names::rectangle, {"A", "B", "C"})
                               << QStringList{"A=3", "B=5", "C=15"};
    QTest::newRow("trapezoid") << names::trapezoid << "Command3"
                               << storedTexts(names::trapezoid, {"A", "B", "C", "CC"})
                               << QStringList{"A=3", "B=5", "C=4", "CC=16"};
}

// Opened from the main page through the chooser: the stored texts, no handler
// run; "К выбору" and back keeps every text. "На главную" and the close box:
// tst_hiding_windows.
void AreasTest::throughTheChooser()
{
    QFETCH(QString, window);
    QFETCH(QString, chooserButton);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, computed);

    System system;
    system.start();
    clickButton(names::startPrompt, "Command1");
    clickButton(names::mainPage, "Command4");
    clickButton(names::figureChooser, chooserButton);
    QVERIFY(isVisible(window));
    QVERIFY(!isVisible(names::figureChooser));
    QCOMPARE(boxTexts(window), stored);
    // The local variable window hides the function of that name, hence the testing:: in front. The
    // focus must start in the result box, where the computation is triggered.
    QCOMPARE(testing::window(window)->focusWidget(), control(window, resultBoxOf(window)));
    QCOMPARE(system.faultCount(), 0);

    // Stops before the last entry, the result box. The part after the equals sign is typed, so
    // "A=6" puts 6 into A.
    for (int i = 0; i < boxNamesOf(window).size() - 1; ++i)
        typeInto(control(window, boxNamesOf(window)[i]), computed[i].section(QLatin1Char('='), 1));
    compute(window);
    QCOMPARE(boxTexts(window), computed);

    // Remembered to tell a hidden window from a reloaded one: after the way back through the
    // chooser the same widget must be shown, which is why its texts survive.
    QWidget* const shown = testing::window(window);
    clickButton(window, "Command2");  // К выбору
    QVERIFY(!isVisible(window));
    QVERIFY(isVisible(names::figureChooser));
    clickButton(names::figureChooser, chooserButton);
    QCOMPARE(testing::window(window), shown);
    QCOMPARE(boxTexts(window), computed);
    QCOMPARE(system.faultCount(), 0);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(AreasTest)
#include "tst_areas.moc"
