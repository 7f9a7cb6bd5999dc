// SPDX-License-Identifier: GPL-3.0-or-later
// The windows that hide on «На главную» (the Pythagorean theorem, the
// quadratic equation and the three area windows; the calculator minimises
// and has its own test): opened from the main page each shows its stored
// texts; «На главную» and back brings the same window with every text kept;
// the close box unloads it, and it comes back with its stored texts.
#include "system_fixture.h"

using namespace testing;

class HidingWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void homeAndBack_data();
    void homeAndBack();
    void closeBoxForgetsTheTexts_data() { homeAndBack_data(); }
    void closeBoxForgetsTheTexts();
};

// Each row: the window; the buttons that open it from the main page, each
// "window:button"; its «На главную»; its boxes with their stored texts, the
// box that has the focus when it opens; what the pupil does ("box=text"
// typed, or a gesture, as in perform()) and the texts that follow.
void HidingWindowsTest::homeAndBack_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("computed");

    QTest::newRow("Pythagorean theorem")
        << names::pythagoras << QStringList{"mainPage:Command1"} << "Command1"
        << QStringList{"A", "B", "C", "C1", "B1", "A1"}
        << storedTexts(names::pythagoras, {"A", "B", "C", "C1", "B1", "A1"}) << "A"
        << QStringList{"A=3", "B=4", "click:Go", "C1=5", "B1=4", "click:Go1"}
        << QStringList{"A=3", "B=4", "C=25", "C1=5", "B1=4", "A1=9"};
    QTest::newRow("quadratic equation")
        << names::quadratic << QStringList{"mainPage:Command2"} << "Forrm2"
        << QStringList{"A", "B", "C", "D", "Resh", "Reshh", "R1", "Text1"}
        << storedTexts(names::quadratic, {"A", "B", "C", "D", "Resh", "Reshh", "R1", "Text1"}) << "A"
        << QStringList{"A=2", "B=-6", "C=4", "click:D", "double:Resh", "double:Reshh", "R1=note"}
        << QStringList{"A=2", "B=-6", "C=4", "D=4", "Resh=1", "Reshh=2", "R1=note"} + storedTexts(names::quadratic, {"Text1"});
    QTest::newRow("triangle")
        << names::triangle << QStringList{"mainPage:Command4", "figureChooser:Command1"} << "Command1"
        << QStringList{"A", "B", "C"}
        << storedTexts(names::triangle, {"A", "B", "C"}) << "C" << QStringList{"A=6", "B=4", "double:C"}
        << QStringList{"A=6", "B=4", "C=12"};
    QTest::newRow("rectangle")
        << names::rectangle << QStringList{"mainPage:Command4", "figureChooser:Command2"} << "Command1"
        << QStringList{"A", "B", "C"}
        << storedTexts(names::rectangle, {"A", "B", "C"}) << "C" << QStringList{"A=3", "B=5", "key:C"}
        << QStringList{"A=3", "B=5", "C=15"};
    QTest::newRow("trapezoid")
        << names::trapezoid << QStringList{"mainPage:Command4", "figureChooser:Command3"} << "Command1"
        << QStringList{"A", "B", "C", "CC"} << storedTexts(names::trapezoid, {"A", "B", "C", "CC"}) << "CC"
        << QStringList{"A=3", "B=5", "C=4", "double:CC"} << QStringList{"A=3", "B=5", "C=4", "CC=16"};
}

namespace {

void openFromMainPage(const QStringList& path)
{
    for (const QString& step : path)
        clickButton(step.section(QLatin1Char(':'), 0, 0), step.section(QLatin1Char(':'), 1));
}

void act(const QString& window, const QStringList& actions)
{
    for (const QString& action : actions) {
        if (action.contains(QLatin1Char('=')))
            typeAll(window, {action});
        else
            perform(window, action);
    }
}

QStringList boxTexts(const QString& window, const QStringList& boxes)
{
    return texts(window, boxes);
}

}  // namespace

// Through the start prompt and the main page; «На главную» and back keeps
// every text and the window itself.
void HidingWindowsTest::homeAndBack()
{
    QFETCH(QString, window);
    QFETCH(QStringList, path);
    path = namedAll(path);
    QFETCH(QString, home);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, stored);
    QFETCH(QString, focused);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, computed);

    System system;
    system.start();
    clickButton(names::startPrompt, "Command1");
    openFromMainPage(path);
    QVERIFY(isVisible(window));
    QVERIFY(!isVisible(path.last().section(QLatin1Char(':'), 0, 0)));
    QCOMPARE(boxTexts(window, boxes), stored);
    QCOMPARE(testing::window(window)->focusWidget(), control(window, focused));
    QCOMPARE(system.faultCount(), 0);

    act(window, actions);
    QCOMPARE(boxTexts(window, boxes), computed);

    QWidget* const shown = testing::window(window);
    clickButton(window, home);
    QVERIFY(!isVisible(window));
    QVERIFY(isVisible(names::mainPage));
    openFromMainPage(path);
    QVERIFY(isVisible(window));
    QCOMPARE(testing::window(window), shown);
    QCOMPARE(boxTexts(window, boxes), computed);
    QCOMPARE(system.faultCount(), 0);
}

void HidingWindowsTest::closeBoxForgetsTheTexts()
{
    QFETCH(QString, window);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, computed);

    System system;
    system.registry().show(window);
    settle();
    act(window, actions);
    QCOMPARE(boxTexts(window, boxes), computed);

    closeByCloseBox(window);
    QVERIFY(!isLoaded(window));
    system.registry().show(window);
    settle();
    QCOMPARE(boxTexts(window, boxes), stored);
    QCOMPARE(system.faultCount(), 0);
}

QTEST_MAIN(HidingWindowsTest)
#include "tst_hiding_windows.moc"
