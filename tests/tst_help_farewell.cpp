// SPDX-License-Identifier: GPL-3.0-or-later
// The windows that compute nothing: the help hub and its quadratic equation
// help, and the farewell window with its click map, caption and text box.
#include "system_fixture.h"

#include "shell/description.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QWindow>

using namespace testing;

namespace {

QPoint pixelsOf(QPoint twips)
{
    return twips / shell::twipsPerPixel;
}

// From the start prompt to the main page.
void toMainPage()
{
    clickButton(names::startPrompt, QStringLiteral("Command1"));
}

// The main page's "Отдохни!!!", with the main page put back on screen first
// when an earlier step left it hidden.
void showFarewell(System& system)
{
    if (!isVisible(names::mainPage)) {
        system.registry().show(names::mainPage);
        settle();
    }
    clickButton(names::mainPage, QStringLiteral("Command5"));
    QVERIFY(isVisible(names::farewell));
}

// A click on the farewell window where only its Label2 lies.
void clickFarewellBackground()
{
    click(window(names::farewell), pixelsOf(QPoint(2500, 120)));
}

}  // namespace

class HelpFarewellTest : public QObject {
    Q_OBJECT

private slots:
    void helpWindowAtDefaultPlace();
    void oneHelpWindowAtATime();
    void farewellClickMap_data();
    void farewellClickMap();
    void farewellKeepsItsCaption();
    void farewellTextKeptWhileHidden();
};

void HelpFarewellTest::helpWindowAtDefaultPlace()
{
    System system;
    system.start();
    toMainPage();
    clickButton(names::mainPage, QStringLiteral("Help"));
    clickButton(names::helpHub, QStringLiteral("Help1"));

    QWidget* help = window(names::quadraticHelp);
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->size(), QSize(4155, 1155) / shell::twipsPerPixel);
    // The stored Left and Top (120, 420) are not used: the window was never
    // placed, so the window system puts it where new windows go. In a page
    // the program's own desktop is the one that places it, its frame whole
    // on the page.
#ifdef Q_OS_WASM
    QVERIFY(help->screen()->geometry().contains(help->frameGeometry()));
#else
    QVERIFY(!help->testAttribute(Qt::WA_Moved));
#endif
    QVERIFY(help->geometry().topLeft() != pixelsOf(QPoint(120, 420)));
}

void HelpFarewellTest::oneHelpWindowAtATime()
{
    System system;
    system.start();
    toMainPage();
    clickButton(names::mainPage, QStringLiteral("Help"));

    QStringList loads, unloads;
    QObject watch;
    QObject::connect(&system.registry(), &shell::Registry::loadedWindow, &watch,
                     [&](const QString& name) { loads << name; });
    QObject::connect(&system.registry(), &shell::Registry::unloadedWindow, &watch,
                     [&](const QString& name) { unloads << name; });

    clickButton(names::helpHub, QStringLiteral("Help1"));
    QPointer<QWidget> help = window(names::quadraticHelp);
    QVERIFY(help && help->isVisible());
    clickButton(names::helpHub, QStringLiteral("Help1"));
    QCOMPARE(windows(names::quadraticHelp).size(), 1);
    QCOMPARE(window(names::quadraticHelp), help.data());
    QCOMPARE(loads, QStringList{names::quadraticHelp});

    // The hub's Pythagorean theorem button has no action.
    const QStringList shownBefore = visibleWindows();
    clickButton(names::helpHub, QStringLiteral("Command2"));
    QCOMPARE(visibleWindows(), shownBefore);
    QCOMPARE(loads, QStringList{names::quadraticHelp});
    QVERIFY(unloads.isEmpty());

    // Leaving the hub leaves the help open, the same window.
    clickButton(names::helpHub, QStringLiteral("Command1"));
    QVERIFY(!isVisible(names::helpHub));
    QCOMPARE(window(names::quadraticHelp), help.data());
    QVERIFY(help->isVisible());

    // Closed, it is built afresh the next time Help1 asks for it.
    closeByCloseBox(names::quadraticHelp);
    QVERIFY(!isLoaded(names::quadraticHelp));
    QVERIFY(!help);
    clickButton(names::mainPage, QStringLiteral("Help"));
    clickButton(names::helpHub, QStringLiteral("Help1"));
    QCOMPARE(windows(names::quadraticHelp).size(), 1);
    QVERIFY(isVisible(names::quadraticHelp));
    QCOMPARE(loads, (QStringList{names::quadraticHelp, names::quadraticHelp}));
    QCOMPARE(text(names::quadraticHelp, QStringLiteral("Label2")),
             system.registry().description(names::quadraticHelp).controls.front().text);
}

void HelpFarewellTest::farewellClickMap_data()
{
    // Client area 5010 x 1635; Text1 720..4455 x 240..615; Label1's band
    // 840..1095 down, wider than the window; Label2 0..4935 x 0..1575.
    QTest::addColumn<QPoint>("twips");
    QTest::addColumn<bool>("hides");

    QTest::newRow("Text1, middle") << QPoint(2600, 430) << false;
    QTest::newRow("Text1, top left corner") << QPoint(735, 255) << false;
    QTest::newRow("band, left edge") << QPoint(15, 855) << false;
    QTest::newRow("band, on its text") << QPoint(600, 960) << false;
    QTest::newRow("band, middle") << QPoint(2500, 960) << false;
    QTest::newRow("band, bottom line") << QPoint(2500, 1080) << false;
    QTest::newRow("band, right of 4935") << QPoint(4965, 960) << false;
    QTest::newRow("Label2, top left corner") << QPoint(0, 0) << true;
    QTest::newRow("Label2, above the text box") << QPoint(2500, 120) << true;
    QTest::newRow("Label2, between the text box and the band") << QPoint(2500, 720) << true;
    QTest::newRow("Label2, just above the band") << QPoint(2500, 825) << true;
    QTest::newRow("Label2, below the band") << QPoint(2500, 1350) << true;
    QTest::newRow("Label2, bottom right corner") << QPoint(4920, 1560) << true;
    QTest::newRow("Label2, left of the text box") << QPoint(300, 430) << true;
    QTest::newRow("Label2, right of the text box") << QPoint(4650, 430) << true;
    QTest::newRow("strip right of 4935, level with the text box") << QPoint(4980, 430) << false;
    QTest::newRow("strip right of 4935, below the band") << QPoint(4980, 1350) << false;
    QTest::newRow("strip below 1575") << QPoint(2500, 1605) << false;
    QTest::newRow("corner of both strips") << QPoint(4995, 1620) << false;
}

void HelpFarewellTest::farewellClickMap()
{
    QFETCH(QPoint, twips);
    QFETCH(bool, hides);
    System system;
    system.start();
    toMainPage();
    showFarewell(system);
    QWidget* games = window(names::farewell);
    QCOMPARE(games->size(), QSize(5010, 1635) / shell::twipsPerPixel);

    click(games, pixelsOf(twips));
    QVERIFY(isLoaded(names::farewell));
    QCOMPARE(isVisible(names::farewell), !hides);
    QCOMPARE(text(names::farewell, QStringLiteral("Text1")), storedText(names::farewell, QStringLiteral("Text1")));
    // The click hides the farewell window and nothing else.
    QVERIFY(isVisible(names::clock));
    QVERIFY(!isVisible(names::mainPage));
}

void HelpFarewellTest::farewellKeepsItsCaption()
{
    System system;
    system.start();
    toMainPage();
    QStringList titles;
    const auto note = [&] {
        QWidget* games = window(names::farewell);
        titles << games->windowTitle() << games->windowHandle()->title();
    };

    showFarewell(system);  // "Отдохни!!!"
    note();
    clickFarewellBackground();
    system.registry().show(names::mainPage);
    settle();
    clickButton(names::mainPage, QStringLiteral("Command6"));  // Exit
    QVERIFY(isVisible(names::farewell));
    note();
    closeByCloseBox(names::farewell);
    showFarewell(system);  // built afresh
    note();

    QCOMPARE(titles, QStringList(6, storedDescription(names::farewell).value(QLatin1String("caption")).toString()));
}

void HelpFarewellTest::farewellTextKeptWhileHidden()
{
    System system;
    system.start();
    toMainPage();
    showFarewell(system);
    auto* box = control<QLineEdit>(names::farewell, QStringLiteral("Text1"));
    QVERIFY(box);
    click(box);
    typeInto(box, QStringLiteral("See you soon!"));
    QVERIFY(isVisible(names::farewell));  // typing changes only the box

    clickFarewellBackground();
    QVERIFY(!isVisible(names::farewell));
    showFarewell(system);
    QCOMPARE(text(names::farewell, QStringLiteral("Text1")), QStringLiteral("See you soon!"));

    closeByCloseBox(names::farewell);
    QVERIFY(!isLoaded(names::farewell));
    showFarewell(system);
    QCOMPARE(text(names::farewell, QStringLiteral("Text1")), storedText(names::farewell, QStringLiteral("Text1")));
}

QTEST_MAIN(HelpFarewellTest)
#include "tst_help_farewell.moc"
