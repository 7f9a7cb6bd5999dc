// SPDX-License-Identifier: GPL-3.0-or-later
// Every move between windows: each row of the navigation table from a
// realistic starting point, and the windows loaded, visible, hidden and
// minimised afterwards; and each row of the table itself, bound to a control
// its stored window holds, doing what the row says when clicked.
#include "system_fixture.h"

#include "app/navigation_table.h"

#include <QJsonArray>
#include <QSet>

using namespace testing;

namespace {

// A path of clicks "window/control" from the start prompt, each window by
// its word in window_names.h.
using Path = QStringList;

// Turns each step into real names with named(), splits it at the slashes and clicks the control
// found. A step has two parts, or four when the click point matters: "farewell/Label2/10/5" clicks
// at x 10, y 5. A failed check returns from follow only: the remaining steps are not clicked, and
// control goes back to the caller.
void follow(const Path& path)
{
    for (const QString& step : path) {
        const auto parts = named(step).split(QLatin1Char('/'));
        QWidget* target = control(parts[0], parts[1]);
        QVERIFY2(target, qPrintable(QStringLiteral("no control %1").arg(step)));
        QVERIFY2(target->isVisible(), qPrintable(QStringLiteral("%1 is not on screen").arg(step)));
        // Without coordinates the point passed on is (-1, -1), which stands for no particular
        // point.
        click(target, parts.size() > 2 ? QPoint(parts[2].toInt(), parts[3].toInt()) : QPoint(-1, -1));
    }
}

// The word that states() prints for one window. The order of the tests matters: an unloaded window
// has no other state, and minimised is asked before visible because a window can be both.
QString stateOf(const QString& name)
{
    if (!isLoaded(name))
        return QStringLiteral("-");
    // "min" is a minimised window that still counts as visible, "hidden-min" one that is minimised
    // and hidden as well.
    if (isMinimised(name))
        return isVisible(name) ? QStringLiteral("min") : QStringLiteral("hidden-min");
    return isVisible(name) ? QStringLiteral("shown") : QStringLiteral("hidden");
}

// "name=state" for every loaded window, in registry order.
QString states()
{
    // Unloaded windows are left out altogether, so a window missing from an expected string is a
    // claim that it is not loaded. The order is the registry's, and expected strings must list
    // their windows in that same order to compare equal.
    QStringList all;
    for (const QString& name : shell::Registry::instance().names())
        if (isLoaded(name))
            all << name + QLatin1Char('=') + stateOf(name);
    return all.join(QLatin1Char(' '));
}

}  // namespace

class NavigationTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds private slots through the meta-object and pairs each test with the slot of the
    // same name plus "_data", so the two names of a pair must change together.
    void rows_data();
    void rows();
    void everyRow_data();
    void everyRow();
};

void NavigationTest::rows_data()
{
    // The column names and types here must match the QFETCH lines in rows().
    QTest::addColumn<Path>("path");
    QTest::addColumn<QString>("expected");

    const QString ok = QStringLiteral("startPrompt/Command1");
    const QString afterOk = QStringLiteral("startPrompt=hidden mainPage=shown clock=shown");

    // An empty path clicks nothing, so this row records the state that every other path starts
    // from.
    QTest::newRow("start: only the prompt") << Path{} << "startPrompt=shown";
    QTest::newRow("1 Ok") << Path{ok} << afterOk;
    // Cancel hides the prompt but leaves it loaded, and no main page or clock appears in the list,
    // since nothing has loaded them yet.
    QTest::newRow("2 Cancel") << Path{"startPrompt/Command2"} << "startPrompt=hidden";
    QTest::newRow("3 Pythagoras") << Path{ok, "mainPage/Command1"}
                                  << "startPrompt=hidden mainPage=hidden pythagoras=shown clock=shown";
    QTest::newRow("4 quadratic") << Path{ok, "mainPage/Command2"}
                                 << "startPrompt=hidden mainPage=hidden quadratic=shown clock=shown";
    QTest::newRow("5 calculator") << Path{ok, "mainPage/Command3"}
                                  << "startPrompt=hidden mainPage=hidden calculator=shown clock=shown";
    QTest::newRow("6 figures") << Path{ok, "mainPage/Command4"}
                               << "startPrompt=hidden mainPage=hidden figureChooser=shown clock=shown";
    QTest::newRow("7 help hub") << Path{ok, "mainPage/Help"}
                                << "startPrompt=hidden mainPage=hidden helpHub=shown clock=shown";
    QTest::newRow("8 rest") << Path{ok, "mainPage/Command5"}
                            << "startPrompt=hidden mainPage=hidden farewell=shown clock=shown";
    // Exit differs from the other ways out of the main page: startPrompt is absent because it has
    // been unloaded, and the clock is hidden though still loaded.
    QTest::newRow("9 Exit") << Path{ok, "mainPage/Command6"} << "mainPage=hidden farewell=shown clock=hidden";
    QTest::newRow("10 calculator home: minimised") << Path{ok, "mainPage/Command3", "calculator/Forrm2"}
                                                   << "startPrompt=hidden mainPage=shown calculator=min clock=shown";
    // Opening the calculator a second time hides the main page as before, but the calculator keeps
    // the minimised state that row 10 left it in.
    QTest::newRow("5 after 10: calculator stays minimised")
        << Path{ok, "mainPage/Command3", "calculator/Forrm2", "mainPage/Command3"}
        << "startPrompt=hidden mainPage=hidden calculator=min clock=shown";
    QTest::newRow("11 quadratic home") << Path{ok, "mainPage/Command2", "quadratic/Forrm2"}
                                       << "startPrompt=hidden mainPage=shown quadratic=hidden clock=shown";
    QTest::newRow("12 Pythagoras home") << Path{ok, "mainPage/Command1", "pythagoras/Command1"}
                                        << "startPrompt=hidden mainPage=shown pythagoras=hidden clock=shown";
    QTest::newRow("13 help hub home") << Path{ok, "mainPage/Help", "helpHub/Command1"}
                                      << "startPrompt=hidden mainPage=shown helpHub=hidden clock=shown";
    QTest::newRow("14 quadratic help") << Path{ok, "mainPage/Help", "helpHub/Help1"}
                                       << "startPrompt=hidden mainPage=hidden helpHub=shown quadraticHelp=shown clock=shown";
    // The second click on Help1 is possible because the hub stays on screen behind the help
    // window. Going home then hides the hub alone. The repeated click also exercises the check in
    // rows() that a name has at most one window.
    QTest::newRow("14 twice, then 13: help stays")
        << Path{ok, "mainPage/Help", "helpHub/Help1", "helpHub/Help1", "helpHub/Command1"}
        << "startPrompt=hidden mainPage=shown helpHub=hidden quadraticHelp=shown clock=shown";
    QTest::newRow("help hub's second button does nothing") << Path{ok, "mainPage/Help", "helpHub/Command2"}
                                                           << "startPrompt=hidden mainPage=hidden helpHub=shown clock=shown";
    // The common start of the figure rows. Adding a Path to it appends further clicks, so "19
    // triangle home" makes four clicks in all.
    const Path chooser{ok, "mainPage/Command4"};
    QTest::newRow("15 triangle") << (chooser + Path{"figureChooser/Command1"})
                                 << "startPrompt=hidden mainPage=hidden figureChooser=hidden triangle=shown clock=shown";
    QTest::newRow("16 rectangle") << (chooser + Path{"figureChooser/Command2"})
                                  << "startPrompt=hidden mainPage=hidden figureChooser=hidden rectangle=shown clock=shown";
    QTest::newRow("17 trapezoid") << (chooser + Path{"figureChooser/Command3"})
                                  << "startPrompt=hidden mainPage=hidden figureChooser=hidden trapezoid=shown clock=shown";
    QTest::newRow("18 chooser home") << (chooser + Path{"figureChooser/Command4"})
                                     << "startPrompt=hidden mainPage=shown figureChooser=hidden clock=shown";
    QTest::newRow("19 triangle home") << (chooser + Path{"figureChooser/Command1", "triangle/Command1"})
                                      << "startPrompt=hidden mainPage=shown figureChooser=hidden triangle=hidden clock=shown";
    QTest::newRow("20 triangle to chooser") << (chooser + Path{"figureChooser/Command1", "triangle/Command2"})
                                            << "startPrompt=hidden mainPage=hidden figureChooser=shown triangle=hidden clock=shown";
    QTest::newRow("21 rectangle home") << (chooser + Path{"figureChooser/Command2", "rectangle/Command1"})
                                       << "startPrompt=hidden mainPage=shown figureChooser=hidden rectangle=hidden clock=shown";
    QTest::newRow("22 rectangle to chooser") << (chooser + Path{"figureChooser/Command2", "rectangle/Command2"})
                                             << "startPrompt=hidden mainPage=hidden figureChooser=shown rectangle=hidden clock=shown";
    QTest::newRow("23 trapezoid home") << (chooser + Path{"figureChooser/Command3", "trapezoid/Command1"})
                                       << "startPrompt=hidden mainPage=shown figureChooser=hidden trapezoid=hidden clock=shown";
    QTest::newRow("24 trapezoid to chooser") << (chooser + Path{"figureChooser/Command3", "trapezoid/Command2"})
                                             << "startPrompt=hidden mainPage=hidden figureChooser=shown trapezoid=hidden clock=shown";
    // The farewell's Label2 lies under Text1 and Label1: click where only it lies.
    QTest::newRow("25 farewell click") << Path{ok, "mainPage/Command5", "farewell/Label2/10/5"}
                                       << "startPrompt=hidden mainPage=hidden farewell=hidden clock=shown";
    QTest::newRow("9 twice: second Exit unloads nothing more")
        << Path{ok, "mainPage/Command6", "mainPage/Command6"} << "mainPage=hidden farewell=shown clock=hidden";
}

// Each data row builds and starts its own System, follows its path and compares the whole list of
// loaded windows, so a window loaded by mistake fails the row as surely as a missing one.
void NavigationTest::rows()
{
    QFETCH(Path, path);
    QFETCH(QString, expected);
    System system;
    system.start();
    // "Exit" twice needs the main page back on screen in between.
    if (path.count(QStringLiteral("mainPage/Command6")) == 2) {
        // The first two steps are Ok and the first Exit, which hides the main page. As follow()
        // only clicks controls that are visible, the page is shown through the registry and
        // allowed to settle before the second Exit, the rest of the path, is clicked.
        follow(path.mid(0, 2));
        system.registry().show(names::mainPage);
        settle();
        follow(path.mid(2));
    } else {
        follow(path);
    }
    QCOMPARE(states(), named(expected));
    // states() has one entry per name and would not reveal a duplicate, so the number of windows
    // under each name is checked separately.
    for (const QString& name : system.registry().names())
        QVERIFY2(windows(name).size() <= 1, qPrintable(name));
}

namespace {

// The rows that lead from the start prompt to each window: a breadth-first
// walk over the rows that show a window, so that after the last one the
// window is on screen.
QHash<QString, QList<int>> routes()
{
    const auto& table = app::navigationTable();
    QHash<QString, QList<int>> route{{names::startPrompt, {}}};
    QStringList reached{names::startPrompt};
    // The list grows while it is walked, hence the index loop, which ends once no new window turns
    // up.
    for (int next = 0; next < reached.size(); ++next)
        for (int i = 0; i < int(table.size()); ++i) {
            const auto& row = table[size_t(i)];
            if (QLatin1String(row.window) != reached[next])
                continue;
            // The first route found is kept, so it has the fewest clicks, and rows leading back to
            // a known window add nothing. If a window is reached by {0} and its row with index 2
            // shows a new one, the new route is {0, 2}.
            for (const auto& action : row.actions)
                if (action.operation == shell::WindowOperation::Show && !route.contains(QLatin1String(action.window))) {
                    route.insert(QLatin1String(action.window), route[reached[next]] + QList<int>{i});
                    reached << QLatin1String(action.window);
                }
        }
    return route;
}

// A point of the control where no other control lies above it.
QPoint uncovered(QWidget* control)
{
    // childAt() takes window coordinates and returns the topmost visible child there, so each
    // point is mapped first. Points are tried left to right, top to bottom; (-1, -1) means none
    // belongs to the control.
    QWidget* top = control->window();
    for (int y = 0; y < control->height(); ++y)
        for (int x = 0; x < control->width(); ++x)
            if (top->childAt(control->mapTo(top, QPoint(x, y))) == control)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

// Clicks a row's control at a point that really reaches it. A covered control must fail here,
// since (-1, -1) would otherwise pass to click() as no particular point.
void clickRow(const shell::NavigationRow& row)
{
    QWidget* target = control(QLatin1String(row.window), QLatin1String(row.control));
    QVERIFY2(target && target->isVisible(), row.control);
    const QPoint at = uncovered(target);
    QVERIFY2(at != QPoint(-1, -1), "the control is covered everywhere");
    click(target, at);
}

}  // namespace

void NavigationTest::everyRow_data()
{
    QTest::addColumn<int>("index");
    const auto& table = app::navigationTable();
    QVERIFY(!table.empty());
    // A control has one handler: no two rows bind the same control.
    QSet<QString> bound;
    for (const auto& row : table) {
        const QString control = QLatin1String(row.window) + QLatin1Char('/') + QLatin1String(row.control);
        QVERIFY2(!bound.contains(control), qPrintable(control));
        bound.insert(control);
    }
    // Only the index travels as data; everyRow() looks the row up again. The row's label counts
    // from one, so index 0 is labelled 1.
    for (int i = 0; i < int(table.size()); ++i)
        QTest::addRow("%d %s/%s", i + 1, table[size_t(i)].window, table[size_t(i)].handler) << i;
}

// The row's control is a button or a label of its stored window, every
// window it names is stored, and a click on the control leaves each of those
// windows as the row's last action on it says.
void NavigationTest::everyRow()
{
    QFETCH(int, index);
    const shell::NavigationRow& row = app::navigationTable()[size_t(index)];
    const QString handler = QLatin1String(row.handler);
    QCOMPARE(handler, QLatin1String(row.control) + QStringLiteral("_Click"));

    // Stays empty when the stored window has no control of that name, which then fails the check
    // below.
    QString kind;
    for (const QJsonValue& item : storedDescription(QLatin1String(row.window)).value(QLatin1String("controls")).toArray())
        if (item.toObject().value(QLatin1String("name")).toString() == QLatin1String(row.control))
            kind = item.toObject().value(QLatin1String("kind")).toString();
    QVERIFY2(kind == QLatin1String("button") || kind == QLatin1String("label"), qPrintable(kind));

    QHash<QString, shell::WindowOperation> last;
    for (const auto& action : row.actions) {
        QVERIFY2(!storedDescription(QLatin1String(action.window)).isEmpty(), action.window);
        // Inserting again replaces the earlier operation, so a row that hides a window and later
        // shows it is held to Show alone.
        last.insert(QLatin1String(action.window), action.operation);
    }

    const auto route = routes();
    QVERIFY2(route.contains(QLatin1String(row.window)), "no row leads to the window");
    System system;
    system.start();
    // For the start prompt the route is empty and the row is clicked straight after the start.
    for (int step : route[QLatin1String(row.window)])
        clickRow(app::navigationTable()[size_t(step)]);
    QVERIFY(isVisible(QLatin1String(row.window)));
    clickRow(row);

    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        const QString& name = it.key();
        switch (it.value()) {
        case shell::WindowOperation::Show:
            QVERIFY2(isVisible(name) && !isMinimised(name), qPrintable(name + " not shown"));
            break;
        case shell::WindowOperation::Hide:
            // Still being loaded is what tells Hide from Unload, as an unloaded window is not on
            // screen either.
            QVERIFY2(isLoaded(name) && !isVisible(name), qPrintable(name + " not hidden"));
            break;
        case shell::WindowOperation::Minimise:
            QVERIFY2(isMinimised(name), qPrintable(name + " not minimised"));
            break;
        case shell::WindowOperation::Unload:
            QVERIFY2(!isLoaded(name), qPrintable(name + " still loaded"));
            break;
        }
    }
}

// The moc include below is needed because a class with Q_OBJECT is declared in this source file
// rather than in a header.
QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
