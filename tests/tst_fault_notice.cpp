// SPDX-License-Identifier: GPL-3.0-or-later
// The fault notice as the pupil meets it: on screen after the whole gesture
// that raised it (click, double click, a key), beside the box it is about,
// still there after the pointer moves, gone at the next action; read out as
// a notification; and its texts, by the step that failed.
#include "system_fixture.h"

#include "shell/fault_notice.h"
#include "shell/fault_words.h"
#include "shell/form.h"
#include "calculations/calculator_window.h"
#include "calculations/quadratic_window.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QPushButton>
#include <QWindow>

using namespace testing;

namespace {

// What the window's neutral control is: one a click lands on without
// running a handler or leaving the window.
const QHash<QString, QString> neutralControl{{names::quadratic, "R1"},    {names::calculator, "cby"}, {names::triangle, "B"},
                                             {names::rectangle, "B"},  {names::trapezoid, "A"},  {names::pythagoras, "B1"}};

// The pointer across the window: its corners and its middle.
void movePointerAcross(QWidget* top)
{
    // The moves go to the native window and not to a chosen child, so Qt finds the widget under
    // each point as it does for a real pointer. windowHandle() is null until the window has been
    // created, so it has to be shown first.
    QWindow* handle = top->windowHandle();
    // Two pixels in from each edge, so that the corner points still count as inside: a client area
    // of 300 by 200 gives corners from (2, 2) to (297, 197).
    const QRect area = top->rect().adjusted(2, 2, -2, -2);
    for (const QPoint point : {area.topLeft(), area.center(), area.bottomRight(), area.topRight(),
                               area.bottomLeft(), area.center() + QPoint(7, 3)})
        QTest::mouseMove(handle, point);
    // The caller compares the notice's place as soon as this returns, so whatever the moves set
    // off has to be dealt with here.
    settle();
}

// The accessibility events raised, as "object:type".
QStringList accessibilityEvents;
// Installed by initTestCase() as Qt's update handler, which takes a plain function pointer; that
// is why the events collect in a file-wide list and not in a member of the test class.
void recordAccessibilityEvent(QAccessibleEvent* event)
{
    // Only appearances are kept, under the object's name: the notice comes out as
    // "faultNotice:Shown", the entry shownAfterTheGesture() looks for.
    if (event->type() == QAccessible::ObjectShow)
        accessibilityEvents << event->object()->objectName() + QStringLiteral(":Shown");
}

// Makes the calculator fail, or succeed, through real typing and a real click, and returns the
// notice's text. No notice gives an empty string, so a caller can check with isEmpty() that the
// fault was raised at all.
QString calcFault(const QString& a, const QString& b, const QString& button)
{
    typeInto(control(names::calculator, "A"), a);
    typeInto(control(names::calculator, "B"), b);
    clickButton(names::calculator, button);
    // A null from shownNotice() means no notice is on screen, so it is tested before the text is
    // asked for.
    return shownNotice(names::calculator) ? shownNotice(names::calculator)->text() : QString();
}

}  // namespace

// QTest finds the private slots by name. A slot called x_data() fills the table for x(), which
// then runs once for each row; the two names have to change together, or x() is left without data
// to fetch.
class FaultNoticeTest : public QObject {
    Q_OBJECT

private slots:
    // These two names are reserved by QTest: the first runs once before all the tests, the second
    // once after them, not around each row.
    void initTestCase();
    void cleanupTestCase();

    void texts_data();
    void texts();
    void shownAfterTheGesture_data();
    void shownAfterTheGesture();
    void dismissed_data();
    void dismissed();
    // From here on the tests have no table and run once each, with several steps in one body whose
    // order matters.
    void staysItsLifetime();
    void secondFaultReplaces();
    void typingOnWhileStillWrong();
    void neverTakesTheFocus();
};

void FaultNoticeTest::initTestCase()
{
    // The handler goes in before accessibility is switched on, so no event raised from then on is
    // missed.
    QAccessible::installUpdateHandler(recordAccessibilityEvent);
    // This is a request, not a guarantee: on a platform without an accessibility bridge isActive()
    // stays false, and shownAfterTheGesture() asks it before it expects an event.
    QAccessible::setActive(true);
}

void FaultNoticeTest::cleanupTestCase()
{
    // Taken out so that no event raised while the program is being taken down still writes into
    // the static list.
    QAccessible::installUpdateHandler(nullptr);
}

// Every text a notice can say, by the fault's kind, the failing step and
// what the window knows of it.
void FaultNoticeTest::texts_data()
{
    using numeric::FaultKind;
    using numeric::Step;
    using shell::StepExplanation;
    using calculations::CalculatorWindow;
    using calculations::QuadraticWindow;
    // Kind and step travel as int and are cast back in texts(), so these two columns need no
    // metatype. The type given to each addColumn() has to be exactly the one QFETCH names.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("step");
    // The window's own knowledge of the failing step. An empty StepExplanation asks for the
    // general wording.
    QTest::addColumn<StepExplanation>("explanation");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    // Gives each row its values in typed form, so that a kind and a step can't be swapped
    // unnoticed, as two ints could.
    const auto row = [](const char* name, FaultKind kind, Step step, const StepExplanation& explanation,
                        const char* locale,
                        const QString& text) {
        // The values are streamed in the order of the addColumn() calls above; a new column has to
        // be added in both places at the same position.
        QTest::newRow(name) << int(kind) << int(step) << explanation << QString::fromLatin1(locale) << text;
    };
    // The first two rows differ only in the locale: the example number inside the text follows the
    // pupil's decimal separator, 2.5 in English and 2,5 in Russian, while the words stay Russian.
    row("not a number, English", FaultKind::NotANumber, Step::Reading, StepExplanation{}, "en",
        "Здесь нужно число, например 2.5");
    row("not a number, Russian", FaultKind::NotANumber, Step::Reading, StepExplanation{}, "ru",
        "Здесь нужно число, например 2,5");
    // An overflow has two wordings. At the step Reading the typed number is itself to blame; at
    // the arithmetic steps below it is the result.
    row("typed number too large", FaultKind::Overflow, Step::Reading, StepExplanation{}, "en",
        "Слишком большое число: введённое число слишком велико");
    row("result too large", FaultKind::Overflow, Step::Multiplication, StepExplanation{}, "en",
        "Слишком большое число: результат слишком велик");
    // An explanation is passed here, and the text must still be the general one: the window's
    // knowledge of the quotient says why a division has no answer, not why its answer is too
    // large.
    row("result too large, whatever the window knows", FaultKind::Overflow, Step::Division,
        CalculatorWindow::quotientOfAByB, "en", "Слишком большое число: результат слишком велик");
    row("division by zero", FaultKind::DivisionByZero, Step::Division, StepExplanation{}, "en",
        "Деление на ноль: на ноль делить нельзя");
    // Zero divided by zero is an invalid operation in floating-point arithmetic, not a division by
    // zero, so the kind differs from the row above although the divisor is 0 in both.
    row("zero by zero", FaultKind::InvalidOperation, Step::Division, StepExplanation{}, "en",
        "Недопустимая операция: делить ноль на ноль нельзя");
    row("root of a negative number", FaultKind::InvalidOperation, Step::SquareRoot, StepExplanation{}, "en",
        "Недопустимая операция: корень из отрицательного числа не извлекается");
    // Subtraction has no wording of its own for an invalid operation, so this row pins down the
    // fallback text.
    row("another invalid operation", FaultKind::InvalidOperation, Step::Subtraction, StepExplanation{}, "en",
        "Недопустимая операция: результат не определён");
    // Same fault as "division by zero" above, now with an explanation: the part before the colon
    // still comes from the kind, and the part after it is replaced by what the calculator knows.
    row("calculator: B is zero", FaultKind::DivisionByZero, Step::Division, CalculatorWindow::quotientOfAByB, "en",
        "Деление на ноль: второе число равно нулю");
    row("calculator: both are zero", FaultKind::InvalidOperation, Step::Division, CalculatorWindow::quotientOfAByB,
        "en", "Недопустимая операция: оба числа равны нулю, а делить ноль на ноль нельзя");
    row("calculator: root of a negative A", FaultKind::InvalidOperation, Step::SquareRoot,
        CalculatorWindow::rootOfA, "en",
        "Недопустимая операция: первое число меньше нуля, а корень из отрицательного числа не извлекается");
    // With A equal to 0 the dividend decides the kind: anything but zero gives DivisionByZero,
    // zero gives InvalidOperation. The pupil's mistake is the same, so both rows expect the same
    // words after the colon.
    row("quadratic: A is 0, a division by zero", FaultKind::DivisionByZero, Step::Division,
        QuadraticWindow::divisionByA, "en", "Деление на ноль: коэффициент A равен нулю, уравнение не квадратное");
    row("quadratic: A is 0, zero by zero", FaultKind::InvalidOperation, Step::Division,
        QuadraticWindow::divisionByA, "en",
        "Недопустимая операция: коэффициент A равен нулю, уравнение не квадратное");
    row("quadratic: negative discriminant", FaultKind::InvalidOperation, Step::SquareRoot,
        QuadraticWindow::rootOfDiscriminant, "en", "Недопустимая операция: дискриминант меньше нуля, корней нет");
}

// Checks the wording alone: no System and no window is made, so a failure here lies in the texts
// and not in showing them.
void FaultNoticeTest::texts()
{
    QFETCH(int, kind);
    QFETCH(int, step);
    QFETCH(shell::StepExplanation, explanation);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    const numeric::NumericFault fault{numeric::FaultKind(kind), numeric::Step(step)};
    // The whole text is compared, prefix and explanation together, so a change of one word in a
    // notice has to be made in the table too.
    QCOMPARE(shell::faultNoticeText(fault, explanation, numbersFor(locale)), text);
}

// Each handler that can fail, each kind its failure list gives, by the
// gestures that run it.
void FaultNoticeTest::shownAfterTheGesture_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("inputs");  // "box=text", typed in this order
    // Written as "kind:control", for example "double:Resh". shownAfterTheGesture() hands it whole
    // to perform() and takes the control's name from the part after the colon.
    QTest::addColumn<QString>("gesture");
    // Written as "window/control:kind", where the control is the one the notice must stand beside.
    // For a bad input that is the input box, for a bad result the box the result belongs in.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("text");

    // These three texts name no window, so the rows of all windows share them.
    const QString notANumber = QStringLiteral("Здесь нужно число, например 2.5");
    const QString typedTooLarge = QStringLiteral("Слишком большое число: введённое число слишком велико");
    const QString resultTooLarge = QStringLiteral("Слишком большое число: результат слишком велик");
    // Only the part after the colon. The rows put the prefix of the fault's kind before it, since
    // A equal to 0 can end in either of two kinds.
    const QString aIsZero = QStringLiteral("коэффициент A равен нулю, уравнение не квадратное");
    // With no inputs nothing is typed, and the boxes keep the text they were stored with.
    const QStringList none;

    // The quadratic window: D on a click (and on the double click whose Click
    // runs it), the roots on a double click.
    QTest::newRow("D click, stored blanks") << names::quadratic << none << "click:D" << "quadratic/B:NotANumber"
        << notANumber;
    // In the row above all the boxes hold blanks and the fault names B, so B is read before A.
    // Here B is the only bad box, and the gesture is the double click.
    QTest::newRow("D double click, letter in B")
        << names::quadratic << QStringList{"A=1", "B=x", "C=1"} << "double:D" << "quadratic/B:NotANumber" << notANumber;
    // 1E400 is beyond the largest double, about 1.8E308, so the reading of A already fails and no
    // arithmetic is reached.
    QTest::newRow("D: typed A too large")
        << names::quadratic << QStringList{"A=1E400", "B=1", "C=1"} << "click:D" << "quadratic/A:Overflow"
        << typedTooLarge;
    // Each number can be read, but 1E200 squared is 1E400. The fault therefore belongs to D, where
    // the discriminant would have gone, and not to B.
    QTest::newRow("D: b squared too large")
        << names::quadratic << QStringList{"A=1", "B=1E200", "C=1"} << "double:D" << "quadratic/D:Overflow"
        << resultTooLarge;
    // D is taken from its box as the pupil left it and not worked out again: A and B are good
    // numbers, and the letter in D is what fails.
    QTest::newRow("Resh: D not a number") << names::quadratic << QStringList{"A=1", "B=1", "D=x"} << "double:Resh"
                                          << "quadratic/D:NotANumber" << notANumber;
    // D=-4 agrees with the other boxes, 0 * 0 - 4 * 1 * 1 = -4, so this is the state a pupil
    // reaches by filling in the boxes and running D first.
    QTest::newRow("Resh: negative discriminant")
        << names::quadratic << QStringList{"A=1", "B=0", "C=1", "D=-4"} << "double:Resh"
        << "quadratic/Resh:InvalidOperation"
        << "Недопустимая операция: дискриминант меньше нуля, корней нет";
    QTest::newRow("Reshh: negative discriminant")
        << names::quadratic << QStringList{"A=1", "B=0", "C=1", "D=-4"} << "double:Reshh"
        << "quadratic/Reshh:InvalidOperation"
        << "Недопустимая операция: дискриминант меньше нуля, корней нет";
    QTest::newRow("Resh: A is 0, -2 divided by zero")
        << names::quadratic << QStringList{"A=0", "B=2", "C=1", "D=4"} << "double:Resh"
        << "quadratic/Resh:DivisionByZero"
        << QStringLiteral("Деление на ноль: ") + aIsZero;
    // The same inputs as for Resh, another kind. The root of D=4 is 2, and -B plus the root is -2
    // + 2 = 0, so this box meets zero divided by zero, while Resh with -2 - 2 has something other
    // than zero to divide.
    QTest::newRow("Reshh: A is 0, zero divided by zero")
        << names::quadratic << QStringList{"A=0", "B=2", "C=1", "D=4"} << "double:Reshh"
        << "quadratic/Reshh:InvalidOperation"
        << QStringLiteral("Недопустимая операция: ") + aIsZero;
    // C is not typed and keeps its stored text: the roots work from A, B and D.
    QTest::newRow("Reshh: B not a number") << names::quadratic << QStringList{"A=1", "B=x", "D=4"} << "double:Reshh"
                                           << "quadratic/B:NotANumber" << notANumber;
    QTest::newRow("Resh: typed A too large") << names::quadratic << QStringList{"A=1E400", "B=2", "D=4"}
        << "double:Resh"
                                             << "quadratic/A:Overflow" << typedTooLarge;
    // -B is 1E308, just inside the range of a double, and dividing it by something as small as A
    // carries it past the limit: 1E308 / 1E-10 would be 1E318. D=0 keeps the root out of it.
    QTest::newRow("Resh: the quotient too large")
        << names::quadratic << QStringList{"A=1E-10", "B=-1E308", "D=0"} << "double:Resh" << "quadratic/Resh:Overflow"
        << resultTooLarge;

    // The calculator's buttons, clicked, double-clicked and keyed.
    QTest::newRow("+ click, B read first") << names::calculator << QStringList{"A=x", "B=y"} << "click:cmdP"
                                           << "calculator/B:NotANumber" << notANumber;
    // Either number fits, their sum 2E308 does not. The notice belongs to C, the box the sum would
    // have been written to.
    QTest::newRow("+ double click, the sum too large")
        << names::calculator << QStringList{"A=1E308", "B=1E308"} << "double:cmdP" << "calculator/C:Overflow"
        << resultTooLarge;
    QTest::newRow("- by Enter, A not a number") << names::calculator << QStringList{"A=x", "B=1"} << "enter:cmdM"
                                                << "calculator/A:NotANumber" << notANumber;
    // The range ends on the negative side as well: -1E308 - 1E308 is -2E308, and the text is the
    // same as for a sum that is too large.
    QTest::newRow("- click, the difference too large")
        << names::calculator << QStringList{"A=-1E308", "B=1E308"} << "click:cmdM" << "calculator/C:Overflow"
        << resultTooLarge;
    // The key acts on the button as a click does; only the way in differs from the clicked rows.
    QTest::newRow("* by Space, the product too large")
        << names::calculator << QStringList{"A=1E200", "B=1E200"} << "space:cmdU" << "calculator/C:Overflow"
        << resultTooLarge;
    QTest::newRow("* click, typed B too large") << names::calculator << QStringList{"A=1", "B=1E400"} << "click:cmdU"
                                                << "calculator/B:Overflow" << typedTooLarge;
    QTest::newRow("\\ click, B is zero") << names::calculator << QStringList{"A=1", "B=0"} << "click:cmdD"
                                         << "calculator/C:DivisionByZero" << "Деление на ноль: второе число равно нулю";
    // With both numbers 0 the kind changes to InvalidOperation, and the text has to speak of both
    // numbers, not only of the second.
    QTest::newRow("\\ double click, both zero")
        << names::calculator << QStringList{"A=0", "B=0"} << "double:cmdD" << "calculator/C:InvalidOperation"
        << "Недопустимая операция: оба числа равны нулю, а делить ноль на ноль нельзя";
    // A quotient overflows when the divisor is small: 1E308 / 0.1 is 1E309. The general text is
    // expected although the window could explain a division.
    QTest::newRow("\\ click, the quotient too large")
        << names::calculator << QStringList{"A=1E308", "B=0.1"} << "click:cmdD" << "calculator/C:Overflow"
        << resultTooLarge;
    // The root needs A alone, so B stays at its stored text and must not be complained about.
    QTest::newRow("Sqr click, negative A")
        << names::calculator << QStringList{"A=-4"} << "click:crh" << "calculator/C:InvalidOperation"
        << "Недопустимая операция: первое число меньше нуля, а корень из отрицательного числа не извлекается";
    QTest::newRow("Sqr double click, A not a number") << names::calculator << QStringList{"A=x"} << "double:crh"
                                                      << "calculator/A:NotANumber" << notANumber;

    // The figure windows.
    QTest::newRow("triangle, stored blanks") << names::triangle << none << "double:C" << "triangle/A:NotANumber"
        << notANumber;
    QTest::newRow("triangle, letter in B") << names::triangle << QStringList{"A=1", "B=x"} << "double:C"
                                           << "triangle/B:NotANumber" << notANumber;
    QTest::newRow("triangle, typed A too large") << names::triangle << QStringList{"A=1E400", "B=1"} << "double:C"
                                                 << "triangle/A:Overflow" << typedTooLarge;
    // 1E200 * 1E200 is 1E400. The typed numbers are fine by themselves, so the fault moves from
    // the inputs to C, the result.
    QTest::newRow("triangle, the product too large") << names::triangle << QStringList{"A=1E200", "B=1E200"}
                                                     << "double:C" << "triangle/C:Overflow" << resultTooLarge;
    // The rectangle's handler runs on Change of its area box, so its gesture is a key typed into
    // C, not a click.
    QTest::newRow("rectangle, stored blanks") << names::rectangle << none << "key:C" << "rectangle/A:NotANumber"
        << notANumber;
    QTest::newRow("rectangle, letter in B") << names::rectangle << QStringList{"A=3", "B=x"} << "key:C"
                                            << "rectangle/B:NotANumber" << notANumber;
    QTest::newRow("rectangle, typed A too large") << names::rectangle << QStringList{"A=1E400", "B=1"} << "key:C"
                                                  << "rectangle/A:Overflow" << typedTooLarge;
    QTest::newRow("rectangle, the product too large") << names::rectangle << QStringList{"A=1E200", "B=1E200"}
        << "key:C"
                                                      << "rectangle/C:Overflow" << resultTooLarge;
    // "B=" empties the box. An empty text is not taken as zero; it is no number, as blanks and
    // letters are.
    QTest::newRow("trapezoid, empty B") << names::trapezoid << QStringList{"A=3", "B=", "C=4"} << "double:CC"
                                        << "trapezoid/B:NotANumber" << notANumber;
    QTest::newRow("trapezoid, letter in A") << names::trapezoid << QStringList{"A=x", "B=1", "C=4"} << "double:CC"
                                            << "trapezoid/A:NotANumber" << notANumber;
    QTest::newRow("trapezoid, typed B too large") << names::trapezoid << QStringList{"A=1", "B=1E400", "C=4"}
                                                  << "double:CC" << "trapezoid/B:Overflow" << typedTooLarge;
    // Two things are wrong at once, the sum 1E308 + 1E308 and the letter in C. The sum must be
    // reported, which fixes the order: A and B are added before C is read.
    QTest::newRow("trapezoid, the sum too large") << names::trapezoid << QStringList{"A=1E308", "B=1E308", "C=x"}
                                                  << "double:CC" << "trapezoid/CC:Overflow" << resultTooLarge;
    QTest::newRow("trapezoid, letter in C") << names::trapezoid << QStringList{"A=3", "B=5", "C=x"} << "double:CC"
                                            << "trapezoid/C:NotANumber" << notANumber;
    // The sum 2E200 still fits here, and it is the multiplication by C, giving 2E400, that fails.
    QTest::newRow("trapezoid, the product too large") << names::trapezoid
        << QStringList{"A=1E200", "B=1E200", "C=1E200"}
                                                      << "double:CC" << "trapezoid/CC:Overflow" << resultTooLarge;

    // The Pythagorean window's two buttons.
    QTest::newRow("upper Считать., stored blanks") << names::pythagoras << none << "click:Go"
        << "pythagoras/B:NotANumber"
                                                   << notANumber;
    // A button takes a double click as two clicks, so the handler fails twice in a row, and one
    // notice has to stand at the end.
    QTest::newRow("upper Считать. double-clicked") << names::pythagoras << none << "double:Go"
        << "pythagoras/B:NotANumber"
                                                   << notANumber;
    QTest::newRow("upper by Enter, b squared too large") << names::pythagoras << QStringList{"A=1", "B=1E200"}
        << "enter:Go"
                                                         << "pythagoras/C:Overflow" << resultTooLarge;
    QTest::newRow("upper by Space, letter in A") << names::pythagoras << QStringList{"A=x", "B=1"} << "space:Go"
                                                 << "pythagoras/A:NotANumber" << notANumber;
    QTest::newRow("upper, typed A too large") << names::pythagoras << QStringList{"A=1E400", "B=1"} << "click:Go"
                                              << "pythagoras/A:Overflow" << typedTooLarge;
    // Chosen so that only the addition fails: 1.2E154 squared is 1.44E308, which fits, and twice
    // that is 2.88E308, which does not.
    QTest::newRow("upper, the sum too large") << names::pythagoras << QStringList{"A=1.2E154", "B=1.2E154"}
        << "click:Go"
                                              << "pythagoras/C:Overflow" << resultTooLarge;
    // Both boxes hold blanks and C1 is named, so the lower button reads C1 before B1.
    QTest::newRow("lower Считать., stored blanks") << names::pythagoras << none << "click:Go1"
        << "pythagoras/C1:NotANumber"
                                                   << notANumber;
    QTest::newRow("lower double-clicked, letter in B1") << names::pythagoras << QStringList{"C1=1", "B1=x"}
        << "double:Go1"
                                                        << "pythagoras/B1:NotANumber" << notANumber;
    // The square 1E400 is an intermediate value that no box shows, so the fault goes to A1, the
    // box of the result.
    QTest::newRow("lower, c1 squared too large") << names::pythagoras << QStringList{"C1=1E200", "B1=1"} << "click:Go1"
                                                 << "pythagoras/A1:Overflow" << resultTooLarge;
    QTest::newRow("lower, typed B1 too large") << names::pythagoras << QStringList{"C1=1", "B1=1E400"} << "click:Go1"
                                               << "pythagoras/B1:Overflow" << typedTooLarge;
}

// One row goes through the notice's whole life: raised by the gesture, checked for text, place and
// role, left alone by the pointer, taken away by a click. The order matters, as the last step
// removes what the earlier ones look at.
void FaultNoticeTest::shownAfterTheGesture()
{
    QFETCH(QString, window);
    QFETCH(QStringList, inputs);
    QFETCH(QString, gesture);
    QFETCH(QString, fault);
    QFETCH(QString, text);

    System system;
    system.registry().show(window);
    settle();
    typeAll(window, inputs);
    // Cleared after the typing and right before the gesture, so that an entry found later was made
    // by the gesture and not by setting the boxes up.
    accessibilityEvents.clear();
    // The control the gesture lands on: "double:Resh" gives "Resh". It is passed to
    // noticeProblem() along with the fault's own box, because the two are often different
    // controls.
    QWidget* inUse = control(window, gesture.section(QLatin1Char(':'), 1));

    perform(window, gesture);
    // The fault is compared before the notice is looked for, so a wrong fault and a missing notice
    // fail at different places.
    QCOMPARE(system.lastFault(), named(fault));
    QLabel* notice = shownNotice(window);
    QVERIFY2(notice, "no notice on screen after the gesture");
    QCOMPARE(notice->text(), text);
    // noticeProblem() answers with an empty string when nothing is wrong; otherwise the comparison
    // prints the problem itself.
    QCOMPARE(noticeProblem(named(fault), inUse), QString());
    // The notice is a window of its own, so its geometry is in screen coordinates, the same as the
    // cursor's position.
    QVERIFY2(!notice->geometry().contains(QCursor::pos()), "the notice stands under the pointer");
    QVERIFY2(notice->width() <= 320, qPrintable(QString::number(notice->width())));
    if (QAccessible::isActive())  // a platform with an accessibility bridge (not offscreen)
        QVERIFY(accessibilityEvents.contains(QStringLiteral("faultNotice:Shown")));
    // Qt owns the interface and keeps it in its cache, so it is not deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notice);
    QVERIFY(accessible);
    // A notification, which a screen reader speaks as it appears.
    QCOMPARE(accessible->role(), QAccessible::Notification);
    QCOMPARE(accessible->text(QAccessible::Name), text);

    // Moving the pointer is no action: the notice stays where it is.
    const QRect shownAt = notice->geometry();
    // Qualified because the fetched column named window hides the function of that name in this
    // test.
    movePointerAcross(testing::window(window));
    // The label itself is compared, not only its presence: a notice hidden and made anew at the
    // same place would not pass.
    QCOMPARE(shownNotice(window), notice);
    QCOMPARE(notice->geometry(), shownAt);
    QCOMPARE(notice->text(), text);

    // A click on another control is: it goes.
    click(control(window, neutralControl.value(window)));
    // neutralControl has an entry for each window used in the table, R1 for the quadratic one, for
    // instance. A row for another window needs an entry there too.
    QVERIFY2(!shownNotice(window), "the notice stayed after a click elsewhere");
    // The same fault is still the last one, so the click really ran no failing handler and the
    // notice went because of the click alone.
    QCOMPARE(system.lastFault(), named(fault));
}

// The actions that take a notice away, after "\" divided 1 by 0.
void FaultNoticeTest::dismissed_data()
{
    // dismissed() compares these words one by one, so a new row needs a branch there. Without one
    // nothing is done, and the final check finds the notice still standing.
    QTest::addColumn<QString>("action");
    QTest::newRow("a key pressed in a box") << "key";
    QTest::newRow("a click in another window") << "other window";
    QTest::newRow("a successful run of the window's handler") << "success";
    QTest::newRow("the window hidden") << "hide";
    QTest::newRow("the window minimised") << "minimise";
    QTest::newRow("the window moved") << "move";
    QTest::newRow("the window unloaded") << "unload";
    // The one row with the opposite expectation: the clock's work is not the pupil's action, so it
    // must leave the notice alone.
    QTest::newRow("the clock ticks: the notice stays") << "tick";
}

void FaultNoticeTest::dismissed()
{
    QFETCH(QString, action);
    System system;
    // The clock is there for two rows: its label is clicked as the other window, and its timer
    // supplies the ticks.
    system.registry().show(names::clock);
    system.registry().show(names::calculator);
    settle();
    // Makes sure a notice is up before the action. Without this, a fault that raised no notice
    // would pass every row but "tick".
    QCOMPARE(calcFault("1", "0", "cmdD"), QStringLiteral("Деление на ноль: второе число равно нулю"));
    // Guarded, because unloading the window may destroy the notice with it; the pointer then turns
    // null instead of dangling.
    QPointer<QLabel> notice = shownNotice(names::calculator);
    QWidget* calc = window(names::calculator);

    if (action == QLatin1String("key")) {
        // Shift changes no text, so the notice has to go because a key was pressed, not because
        // the box changed.
        QTest::keyClick(control(names::calculator, "A"), Qt::Key_Shift);
    } else if (action == QLatin1String("other window")) {
        click(control(names::clock, "Label1"));
    } else if (action == QLatin1String("success")) {
        // Without a key or a click: the box written and the button clicked by the program.
        qobject_cast<shell::TextBox*>(control(names::calculator, "B"))->write(QStringLiteral("4"));
        // QPushButton::click() runs the handler without any mouse event, so only the handler's
        // success, 1 / 4 = 0.25, can take the notice away.
        control<QPushButton>(names::calculator, "cmdD")->click();
        QCOMPARE(text(names::calculator, "C"), QStringLiteral("0.25"));
    } else if (action == QLatin1String("hide")) {
        system.registry().hide(names::calculator);
    } else if (action == QLatin1String("minimise")) {
        system.registry().minimise(names::calculator);
    } else if (action == QLatin1String("move")) {
        calc->move(calc->pos() + QPoint(20, 10));
    } else if (action == QLatin1String("unload")) {
        system.registry().unload(names::calculator);
    } else if (action == QLatin1String("tick")) {
        // Longer than a second, so the clock moves on in between, and far below the fifteen
        // seconds after which a notice leaves by itself.
        QTest::qWait(1200);
    }
    settle();
    if (action == QLatin1String("tick")) {
        QVERIFY(shownNotice(names::calculator));
        return;
    }
    // A destroyed notice and a hidden one both count as gone; which of them happens depends on the
    // action.
    QVERIFY2(notice.isNull() || !notice->isVisible(), "the notice stayed");
}

// The program's notices stay fifteen seconds when the pupil does nothing;
// given a lifetime of its own by the window's owner, a notice stays that
// long and then goes by itself.
void FaultNoticeTest::staysItsLifetime()
{
    using std::chrono::milliseconds;
    System system;
    QCOMPARE(system.registry().noticeOptions().lifetime, milliseconds(15000));
    system.registry().show(names::calculator);
    settle();
    const milliseconds lifetime(1500);
    // The current options are copied and only the lifetime is changed, so the others keep their
    // values when the set is handed back.
    shell::NoticeOptions options = system.registry().noticeOptions();
    options.lifetime = lifetime;
    system.registry().setNoticeOptions(options);  // the window is loaded already

    QVERIFY(!calcFault("x", "1", "cmdM").isEmpty());
    // Started once the notice is already up, so the time measured can come out a little shorter
    // than the time it really stood.
    QElapsedTimer clock;
    clock.start();
    QLabel* notice = shownNotice(names::calculator);
    // Halfway, at 750 ms, the notice must still be there; this catches one that goes much too
    // early.
    QTest::qWait(int(lifetime.count() / 2));
    QVERIFY(notice->isVisible());
    // Waits up to 3500 ms more for it to go without any action. The margin is for slow machines; a
    // notice that goes on time ends the wait at once.
    QVERIFY(QTest::qWaitFor([&] { return !notice->isVisible(); }, int(lifetime.count()) + 2000));
    // Allows 100 ms for the late start of the clock and for timer tolerance: with a lifetime of
    // 1500 ms, at least 1400 ms must have passed.
    QVERIFY2(clock.elapsed() >= lifetime.count() - 100, qPrintable(QString::number(clock.elapsed())));
}

// One notice per window: a second fault moves it to its own box.
void FaultNoticeTest::secondFaultReplaces()
{
    System system;
    system.registry().show(names::calculator);
    settle();
    calcFault("1", "0", "cmdD");
    QCOMPARE(noticeProblem(named("calculator/C:DivisionByZero")), QString());
    // Written by the program and followed by click() on the button, so no key or mouse press takes
    // the first notice away: the second fault meets it still on screen.
    qobject_cast<shell::TextBox*>(control(names::calculator, "A"))->write(QStringLiteral("x"));
    control<QPushButton>(names::calculator, "cmdM")->click();
    settle();
    QCOMPARE(system.lastFault(), named("calculator/A:NotANumber"));
    QCOMPARE(noticeProblem(system.lastFault()), QString());
    QCOMPARE(shownNotice(names::calculator)->text(), QStringLiteral("Здесь нужно число, например 2.5"));
    // findChildren() finds hidden labels too, so a second label put beside the first would be
    // counted even if only one were visible.
    QCOMPARE(window(names::calculator)->findChildren<QLabel*>(QStringLiteral("faultNotice")).size(), 1);
}

// Keys typed into the rectangle's area while its A is still empty: each
// fails the same way, and the notice stands through them without leaving
// the screen. A key whose box runs no handler takes it away, and so does a
// key whose handler succeeds.
void FaultNoticeTest::typingOnWhileStillWrong()
{
    System system;
    system.registry().show(names::rectangle);
    settle();
    QWidget* c = control(names::rectangle, "C");
    // C is emptied as well, so that its text later consists of nothing but the keys typed in this
    // test.
    typeAll(names::rectangle, {"A=", "B=3", "C="});
    c->setFocus();
    QTest::keyClick(c, Qt::Key_7);
    settle();
    QLabel* notice = shownNotice(names::rectangle);
    QVERIFY(notice);
    QCOMPARE(noticeProblem(named("rectangle/A:NotANumber"), c), QString());
    const QRect standing = notice->geometry();

    // Each time the notice leaves the screen or is painted again.
    struct Watch : QObject {
        // An event type compared with == adds 0 or 1, so each counter grows by one for each event
        // of its kind.
        int hidden = 0, painted = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            hidden += event->type() == QEvent::Hide;
            painted += event->type() == QEvent::Paint;
            // False lets the event go on to the notice, which behaves as if nobody were watching.
            return false;
        }
    } watch;
    // Installed once the notice is up and settled, so its first painting is not counted.
    notice->installEventFilter(&watch);
    // Each key changes C and runs the handler again, which fails on the empty A every time: six
    // failures of the same kind at the same box.
    for (const char* key : {"1", "2", "3", "4", "5", "6"}) {
        QTest::keyClicks(c, QLatin1String(key));
        settle();
        QVERIFY2(shownNotice(names::rectangle) == notice, key);
    }
    // Taken off before the steps below, which do hide the notice and show it again.
    notice->removeEventFilter(&watch);
    QCOMPARE(watch.hidden, 0);
    // No painting at all: a fault equal to the one on show must not set the text again or move the
    // notice, which the pupil would see as flicker.
    QCOMPARE(watch.painted, 0);
    QCOMPARE(notice->geometry(), standing);
    // The first 7 and the six keys after it. A failing handler writes nothing, so the pupil's own
    // typing stays in the box.
    QCOMPARE(text(names::rectangle, "C"), QStringLiteral("7123456"));

    // B has no handler: its key is the pupil's next action.
    QTest::keyClick(control(names::rectangle, "B"), Qt::Key_4);
    settle();
    QVERIFY2(!shownNotice(names::rectangle), "the notice stayed after a key in a box without a handler");
    QTest::keyClick(c, Qt::Key_8);
    settle();
    // A is still empty, so the next key in C fails as before and brings the notice back after it
    // was gone.
    QVERIFY(shownNotice(names::rectangle));

    // A written by the program, then a key in C: the area is written, the notice goes.
    qobject_cast<shell::TextBox*>(control(names::rectangle, "A"))->write(QStringLiteral("2"));
    QTest::keyClick(c, Qt::Key_9);
    settle();
    // B held 3 and got a 4 behind it, which makes 34; A is 2, and 2 * 34 = 68. The handler's
    // result replaces everything typed into C, the 9 included.
    QCOMPARE(text(names::rectangle, "C"), QStringLiteral("68"));
    QVERIFY2(!shownNotice(names::rectangle), "the notice stayed after a key whose handler succeeded");
}

// A tooltip window of the form's own, shown without being activated: the
// focus stays in the box the pupil was in, and the window stays active.
void FaultNoticeTest::neverTakesTheFocus()
{
    System system;
    system.registry().show(names::calculator);
    settle();
    QWidget* calc = window(names::calculator);
    calc->activateWindow();
    // The focus can only be judged in an active window, so the test goes no further until the
    // calculator is one.
    QVERIFY(QTest::qWaitForWindowActive(calc));
    typeInto(control(names::calculator, "A"), "1");
    typeInto(control(names::calculator, "B"), "0");
    QWidget* box = control(names::calculator, "B");
    // The focus is put into B, and the key below is sent to the button directly, so box and button
    // are two different controls when the notice appears.
    box->setFocus();
    QTest::keyClick(control(names::calculator, "cmdD"), Qt::Key_Return);  // the key reaches the button, the focus stays
    settle();
    QLabel* notice = shownNotice(names::calculator);
    QVERIFY(notice);
    QCOMPARE(notice->windowType(), Qt::ToolTip);
    // As a child of the calculator the notice belongs to that window and is destroyed with it.
    QCOMPARE(notice->parentWidget(), calc);
    QVERIFY(notice->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(QApplication::activeWindow(), calc);
    // The result that matters to the pupil: the next key still goes into the box. The checks above
    // are the means to this.
    QCOMPARE(QApplication::focusWidget(), box);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FaultNoticeTest)
#include "tst_fault_notice.moc"
