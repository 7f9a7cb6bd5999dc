// SPDX-License-Identifier: GPL-3.0-or-later
// The quadratic equation window Ur: the discriminant on a click in D, the
// roots on a double click in Resh and Reshh, the order in which the handlers
// convert their boxes, and what the window shows across visits.
#include "system_fixture.h"

using namespace testing;

namespace {

const ControlsOf box{names::quadratic};

// Types into the box unless the row leaves it at its stored text (a null string).
void typeUnlessNull(const QString& name, const QString& value)
{
    if (!value.isNull())
        typeInto(box(name), value);
}

// Every box of the window as "name=text", in a fixed order.
QStringList boxTexts()
{
    return texts(names::quadratic, {"A", "B", "C", "D", "Resh", "Reshh", "R1", "Text1"});
}

// The window's handler for a box: a single click in D, a double click in a result box.
void actOn(const QString& name)
{
    if (name == QLatin1String("D"))
        click(box(name));
    else
        doubleClick(box(name));
}

}  // namespace

class QuadraticTest : public QObject {
    Q_OBJECT

private slots:
    void solves_data();
    void solves();
    void faults_data();
    void faults();
    void onlyTheRightClicksCompute();
};

void QuadraticTest::solves_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("typedD");   // typed instead of clicking D; null: click D
    QTest::addColumn<QString>("laterB");   // typed into B after D is computed; null: none
    QTest::addColumn<QString>("d");
    QTest::addColumn<QString>("resh");
    QTest::addColumn<QString>("reshh");

    const QString none;
    QTest::newRow("1, -3, 2") << "en" << "1" << "-3" << "2" << none << none << "1" << "1" << "2";
    QTest::newRow("2, -6, 4") << "en" << "2" << "-6" << "4" << none << none << "4" << "1" << "2";
    QTest::newRow("-1, 0, 4: negative a puts the larger root first")
        << "en" << "-1" << "0" << "4" << none << none << "16" << "2" << "-2";
    QTest::newRow("1, 2, 1: zero discriminant, one root twice")
        << "en" << "1" << "2" << "1" << none << none << "0" << "-1" << "-1";
    QTest::newRow("1, 0, -2: roots rounded to 15 digits")
        << "en" << "1" << "0" << "-2" << none << none << "8" << "-1.4142135623731" << "1.4142135623731";
    QTest::newRow("stale discriminant: B changed after D")
        << "en" << "1" << "-3" << "2" << none << "-5" << "1" << "2" << "3";
    QTest::newRow("typed discriminant: C is not read")
        << "en" << "1" << "0" << "x" << "16" << none << "16" << "-2" << "2";
    QTest::newRow("ru: decimal commas in and out")
        << "ru" << "0,5" << "-1,5" << "1" << none << none << "0,25" << "1" << "2";
    QTest::newRow("ru: a root with a comma") << "ru" << "2" << "-1" << "-1" << none << none << "9" << "-0,5" << "1";
    QTest::newRow("ru: grouped coefficients")
        << "ru" << "1" << "-1" + nbsp + "001" << "1" + nbsp + "000" << none << none << "998001" << "1" << "1000";
}

void QuadraticTest::solves()
{
    QFETCH(QString, locale);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, c);
    QFETCH(QString, typedD);
    QFETCH(QString, laterB);
    QFETCH(QString, d);
    QFETCH(QString, resh);
    QFETCH(QString, reshh);

    System system(numbersFor(locale));
    system.registry().show(names::quadratic);
    settle();
    typeInto(box("A"), a);
    typeInto(box("B"), b);
    typeInto(box("C"), c);
    if (typedD.isNull())
        click(box("D"));
    else
        typeInto(box("D"), typedD);
    QCOMPARE(text(names::quadratic, "D"), d);
    typeUnlessNull("B", laterB);

    doubleClick(box("Resh"));
    doubleClick(box("Reshh"));
    QCOMPARE(text(names::quadratic, "Resh"), resh);
    QCOMPARE(text(names::quadratic, "Reshh"), reshh);
    QCOMPARE(text(names::quadratic, "D"), d);
    QCOMPARE(text(names::quadratic, "R1"), storedText(names::quadratic, "R1"));
    QCOMPARE(text(names::quadratic, "Text1"), storedText(names::quadratic, "Text1"));
    QCOMPARE(system.lastFault(), QString());
}

void QuadraticTest::faults_data()
{
    QTest::addColumn<QString>("a");  // null: the stored blank
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("d");
    QTest::addColumn<QString>("handler");  // the box acted on: D, Resh or Reshh
    QTest::addColumn<QString>("fault");

    const QString keep;
    // The discriminant converts B, squares it, converts A, times 4, converts C.
    QTest::newRow("D: stored blanks fail at B") << keep << keep << keep << keep << "D" << "quadratic/B:NotANumber";
    QTest::newRow("D: A x, B y fails at B") << "x" << "y" << "1" << keep << "D" << "quadratic/B:NotANumber";
    QTest::newRow("D: B overflows before A is read") << "x" << "1E400" << "1" << keep << "D" << "quadratic/B:Overflow";
    QTest::newRow("D: B not a number, A overflows") << "1E400" << "x" << "1" << keep << "D" << "quadratic/B:NotANumber";
    QTest::newRow("D: b squared overflows before A is read") << "x" << "1E200" << "1" << keep << "D"
        << "quadratic/D:Overflow";
    QTest::newRow("D: A overflows before C is read") << "1E400" << "1" << "x" << keep << "D" << "quadratic/A:Overflow";
    QTest::newRow("D: A not a number, C overflows") << "x" << "1" << "1E400" << keep << "D" << "quadratic/A:NotANumber";
    QTest::newRow("D: 4a overflows before C is read") << "1E308" << "1" << "x" << keep << "D" << "quadratic/D:Overflow";
    QTest::newRow("D: 4ac overflows") << "1E200" << "1" << "1E200" << keep << "D" << "quadratic/D:Overflow";
    QTest::newRow("D: the difference overflows") << "-1" << "1E154" << "2.5E307" << keep << "D"
        << "quadratic/D:Overflow";

    // A root converts D, takes its root, converts B, then A, then divides.
    QTest::newRow("Resh: D not a number before B") << "1" << "1E400" << "1" << "x" << "Resh"
        << "quadratic/D:NotANumber";
    QTest::newRow("Resh: D overflows before B") << "1" << "x" << "1" << "1E400" << "Resh" << "quadratic/D:Overflow";
    QTest::newRow("Resh: root of -4 before B") << "1" << "x" << "1" << "-4" << "Resh"
        << "quadratic/Resh:InvalidOperation";
    QTest::newRow("Reshh: root of -4 before B") << "1" << "x" << "1" << "-4" << "Reshh"
        << "quadratic/Reshh:InvalidOperation";
    QTest::newRow("Resh: B overflows before A") << "x" << "1E400" << "1" << "4" << "Resh" << "quadratic/B:Overflow";
    QTest::newRow("Reshh: B not a number, A overflows") << "1E400" << "x" << "1" << "4" << "Reshh"
        << "quadratic/B:NotANumber";
    QTest::newRow("Resh: A overflows") << "1E400" << "2" << "1" << "4" << "Resh" << "quadratic/A:Overflow";
    QTest::newRow("Resh: a = 0 divides -2 by zero") << "0" << "2" << "1" << "4" << "Resh"
        << "quadratic/Resh:DivisionByZero";
    QTest::newRow("Reshh: a = 0 and the half is 0") << "0" << "2" << "1" << "4" << "Reshh"
        << "quadratic/Reshh:InvalidOperation";
    QTest::newRow("Resh: the quotient overflows") << "1E-10" << "-1E308" << "1" << "0" << "Resh"
        << "quadratic/Resh:Overflow";
    QTest::newRow("Reshh: the quotient overflows") << "1E-10" << "-1E308" << "1" << "0" << "Reshh"
        << "quadratic/Reshh:Overflow";
}

void QuadraticTest::faults()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, c);
    QFETCH(QString, d);
    QFETCH(QString, handler);
    QFETCH(QString, fault);

    System system;
    system.registry().show(names::quadratic);
    settle();
    typeUnlessNull("A", a);
    typeUnlessNull("B", b);
    typeUnlessNull("C", c);
    typeUnlessNull("D", d);
    const QStringList before = boxTexts();

    actOn(handler);
    QCOMPARE(system.lastFault(), named(fault));
    QCOMPARE(noticeProblem(named(fault)), QString());  // the pupil sees it, at that box
    QCOMPARE(system.faultCount(), 1);
    QCOMPARE(boxTexts(), before);

    // The window goes on working.
    typeInto(box("A"), "1");
    typeInto(box("B"), "-3");
    typeInto(box("C"), "2");
    if (handler != QLatin1String("D"))
        typeInto(box("D"), "1");
    actOn(handler);
    const QHash<QString, QString> result{{"D", "1"}, {"Resh", "1"}, {"Reshh", "2"}};
    QCOMPARE(text(names::quadratic, handler), result[handler]);
    QCOMPARE(system.faultCount(), 1);
}

// A click in D computes; Tab into D, or a single click in a result box, does not.
void QuadraticTest::onlyTheRightClicksCompute()
{
    System system;
    system.registry().show(names::quadratic);
    settle();
    // A double click in D is one click for D's handler: one fault, at B.
    doubleClick(box("D"));
    QCOMPARE(system.lastFault(), named("quadratic/B:NotANumber"));
    QCOMPARE(system.faultCount(), 1);

    typeInto(box("A"), "1");
    typeInto(box("B"), "-3");
    typeInto(box("C"), "2");

    QTest::keyClick(box("C"), Qt::Key_Tab);
    settle();
    QCOMPARE(window(names::quadratic)->focusWidget(), box("D"));
    QCOMPARE(text(names::quadratic, "D"), QStringLiteral(" "));

    click(box("Resh"));
    click(box("Reshh"));
    const QStringList typed = QStringList{"A=1", "B=-3", "C=2"} + storedTexts(names::quadratic, {"D", "Resh", "Reshh", "R1", "Text1"});
    QCOMPARE(boxTexts(), typed);

    click(box("D"));
    QCOMPARE(text(names::quadratic, "D"), QStringLiteral("1"));
    click(box("Resh"));
    click(box("Reshh"));
    QCOMPARE(text(names::quadratic, "Resh"), storedText(names::quadratic, "Resh"));
    QCOMPARE(text(names::quadratic, "Reshh"), storedText(names::quadratic, "Reshh"));

    doubleClick(box("Resh"));
    QCOMPARE(text(names::quadratic, "Resh"), QStringLiteral("1"));
    QCOMPARE(text(names::quadratic, "Reshh"), storedText(names::quadratic, "Reshh"));
    QCOMPARE(system.faultCount(), 1);
}

QTEST_MAIN(QuadraticTest)
#include "tst_quadratic.moc"
