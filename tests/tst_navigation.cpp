// Every move between windows: each row of the navigation table from a
// realistic starting point, and the windows loaded, visible, hidden and
// minimised afterwards.
#include "system_fixture.h"

#include "shell/navigation.h"

using namespace testing;

namespace {

// A path of clicks "window/control" from the start prompt.
using Path = QStringList;

void follow(const Path& path)
{
    for (const QString& step : path) {
        const auto parts = step.split(QLatin1Char('/'));
        QWidget* target = control(parts[0], parts[1]);
        QVERIFY2(target, qPrintable(QStringLiteral("no control %1").arg(step)));
        QVERIFY2(target->isVisible(), qPrintable(QStringLiteral("%1 is not on screen").arg(step)));
        click(target, parts.size() > 2 ? QPoint(parts[2].toInt(), parts[3].toInt()) : QPoint(-1, -1));
    }
}

QString stateOf(const QString& name)
{
    if (!isLoaded(name))
        return QStringLiteral("-");
    if (isMinimised(name))
        return isVisible(name) ? QStringLiteral("min") : QStringLiteral("hidden-min");
    return isVisible(name) ? QStringLiteral("shown") : QStringLiteral("hidden");
}

// "name=state" for every loaded window, in registry order.
QString states()
{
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
    void rows_data();
    void rows();
    void everyRowIsBound();
};

void NavigationTest::rows_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<QString>("expected");

    const QString ok = QStringLiteral("yfxfkj/Command1");
    const QString afterOk = QStringLiteral("yfxfkj=hidden Ukfdyfz=shown Xfcbrb=shown");

    QTest::newRow("start: only the prompt") << Path{} << "yfxfkj=shown";
    QTest::newRow("1 Ok") << Path{ok} << afterOk;
    QTest::newRow("2 Cancel") << Path{"yfxfkj/Command2"} << "yfxfkj=hidden";
    QTest::newRow("3 Pythagoras") << Path{ok, "Ukfdyfz/Command1"}
                                  << "yfxfkj=hidden Ukfdyfz=hidden frm1=shown Xfcbrb=shown";
    QTest::newRow("4 quadratic") << Path{ok, "Ukfdyfz/Command2"}
                                 << "yfxfkj=hidden Ukfdyfz=hidden Ur=shown Xfcbrb=shown";
    QTest::newRow("5 calculator") << Path{ok, "Ukfdyfz/Command3"}
                                  << "yfxfkj=hidden Ukfdyfz=hidden Calc=shown Xfcbrb=shown";
    QTest::newRow("6 figures") << Path{ok, "Ukfdyfz/Command4"}
                               << "yfxfkj=hidden Ukfdyfz=hidden Form2=shown Xfcbrb=shown";
    QTest::newRow("7 help hub") << Path{ok, "Ukfdyfz/Help"}
                                << "yfxfkj=hidden Ukfdyfz=hidden Tipboard=shown Xfcbrb=shown";
    QTest::newRow("8 rest") << Path{ok, "Ukfdyfz/Command5"}
                            << "yfxfkj=hidden Ukfdyfz=hidden Games=shown Xfcbrb=shown";
    QTest::newRow("9 Exit") << Path{ok, "Ukfdyfz/Command6"} << "Ukfdyfz=hidden Games=shown Xfcbrb=hidden";
    QTest::newRow("10 calculator home: minimised") << Path{ok, "Ukfdyfz/Command3", "Calc/Forrm2"}
                                                   << "yfxfkj=hidden Ukfdyfz=shown Calc=min Xfcbrb=shown";
    QTest::newRow("5 after 10: calculator stays minimised")
        << Path{ok, "Ukfdyfz/Command3", "Calc/Forrm2", "Ukfdyfz/Command3"}
        << "yfxfkj=hidden Ukfdyfz=hidden Calc=min Xfcbrb=shown";
    QTest::newRow("11 quadratic home") << Path{ok, "Ukfdyfz/Command2", "Ur/Forrm2"}
                                       << "yfxfkj=hidden Ukfdyfz=shown Ur=hidden Xfcbrb=shown";
    QTest::newRow("12 Pythagoras home") << Path{ok, "Ukfdyfz/Command1", "frm1/Command1"}
                                        << "yfxfkj=hidden Ukfdyfz=shown frm1=hidden Xfcbrb=shown";
    QTest::newRow("13 help hub home") << Path{ok, "Ukfdyfz/Help", "Tipboard/Command1"}
                                      << "yfxfkj=hidden Ukfdyfz=shown Tipboard=hidden Xfcbrb=shown";
    QTest::newRow("14 quadratic help") << Path{ok, "Ukfdyfz/Help", "Tipboard/Help1"}
                                       << "yfxfkj=hidden Ukfdyfz=hidden Tipboard=shown Help11=shown Xfcbrb=shown";
    QTest::newRow("14 twice, then 13: help stays")
        << Path{ok, "Ukfdyfz/Help", "Tipboard/Help1", "Tipboard/Help1", "Tipboard/Command1"}
        << "yfxfkj=hidden Ukfdyfz=shown Tipboard=hidden Help11=shown Xfcbrb=shown";
    QTest::newRow("help hub's second button does nothing") << Path{ok, "Ukfdyfz/Help", "Tipboard/Command2"}
                                                           << "yfxfkj=hidden Ukfdyfz=hidden Tipboard=shown Xfcbrb=shown";
    const Path chooser{ok, "Ukfdyfz/Command4"};
    QTest::newRow("15 triangle") << (chooser + Path{"Form2/Command1"})
                                 << "yfxfkj=hidden Ukfdyfz=hidden Form2=hidden Form1=shown Xfcbrb=shown";
    QTest::newRow("16 rectangle") << (chooser + Path{"Form2/Command2"})
                                  << "yfxfkj=hidden Ukfdyfz=hidden Form2=hidden Form3=shown Xfcbrb=shown";
    QTest::newRow("17 trapezoid") << (chooser + Path{"Form2/Command3"})
                                  << "yfxfkj=hidden Ukfdyfz=hidden Form2=hidden Form4=shown Xfcbrb=shown";
    QTest::newRow("18 chooser home") << (chooser + Path{"Form2/Command4"})
                                     << "yfxfkj=hidden Ukfdyfz=shown Form2=hidden Xfcbrb=shown";
    QTest::newRow("19 triangle home") << (chooser + Path{"Form2/Command1", "Form1/Command1"})
                                      << "yfxfkj=hidden Ukfdyfz=shown Form2=hidden Form1=hidden Xfcbrb=shown";
    QTest::newRow("20 triangle to chooser") << (chooser + Path{"Form2/Command1", "Form1/Command2"})
                                            << "yfxfkj=hidden Ukfdyfz=hidden Form2=shown Form1=hidden Xfcbrb=shown";
    QTest::newRow("21 rectangle home") << (chooser + Path{"Form2/Command2", "Form3/Command1"})
                                       << "yfxfkj=hidden Ukfdyfz=shown Form2=hidden Form3=hidden Xfcbrb=shown";
    QTest::newRow("22 rectangle to chooser") << (chooser + Path{"Form2/Command2", "Form3/Command2"})
                                             << "yfxfkj=hidden Ukfdyfz=hidden Form2=shown Form3=hidden Xfcbrb=shown";
    QTest::newRow("23 trapezoid home") << (chooser + Path{"Form2/Command3", "Form4/Command1"})
                                       << "yfxfkj=hidden Ukfdyfz=shown Form2=hidden Form4=hidden Xfcbrb=shown";
    QTest::newRow("24 trapezoid to chooser") << (chooser + Path{"Form2/Command3", "Form4/Command2"})
                                             << "yfxfkj=hidden Ukfdyfz=hidden Form2=shown Form4=hidden Xfcbrb=shown";
    // Games' Label2 lies under Text1 and Label1: click where only it lies.
    QTest::newRow("25 farewell click") << Path{ok, "Ukfdyfz/Command5", "Games/Label2/10/5"}
                                       << "yfxfkj=hidden Ukfdyfz=hidden Games=hidden Xfcbrb=shown";
    QTest::newRow("9 twice: second Exit unloads nothing more")
        << Path{ok, "Ukfdyfz/Command6", "Ukfdyfz/Command6"} << "Ukfdyfz=hidden Games=shown Xfcbrb=hidden";
}

void NavigationTest::rows()
{
    QFETCH(Path, path);
    QFETCH(QString, expected);
    System system;
    system.start();
    // "Exit" twice needs the main page back on screen in between.
    if (path.count(QStringLiteral("Ukfdyfz/Command6")) == 2) {
        follow(path.mid(0, 2));
        system.registry().show(QStringLiteral("Ukfdyfz"));
        settle();
        follow(path.mid(2));
    } else {
        follow(path);
    }
    QCOMPARE(states(), expected);
    for (const QString& name : system.registry().names())
        QVERIFY2(windows(name).size() <= 1, qPrintable(name));
}

void NavigationTest::everyRowIsBound()
{
    const auto& table = shell::navigationTable();
    QCOMPARE(int(table.size()), 25);
    for (size_t i = 0; i < table.size(); ++i)
        QCOMPARE(table[i].row, int(i) + 1);
}

QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
