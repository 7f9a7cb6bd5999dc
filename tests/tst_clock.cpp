// SPDX-License-Identifier: GPL-3.0-or-later
// The clock window: what its load reads from the time of day, how each tick
// carries through seconds, minutes and hours, how it holds to the time of
// day when the ticks and the time part, and how its timer lives with the
// window (hidden, closed, loaded again).
#include "system_fixture.h"

#include "shell/form.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#include <memory>

using namespace testing;

namespace {

// "HH:mm:ss" as the three labels show it, hours on the left.
QString display()
{
    return text(names::clock, QStringLiteral("Label3")) + QLatin1Char(':') + text(names::clock, QStringLiteral("Label2"))
         + QLatin1Char(':') + text(names::clock, QStringLiteral("Label1"));
}

QTimer* clockTimer()
{
    QWidget* clock = window(names::clock);
    return clock ? clock->findChild<QTimer*>(QStringLiteral("Timer1")) : nullptr;
}

// One tick as the event loop delivers it: the timer's own timer event, so
// the display moves through QTimer's timeout exactly as in a running
// program. A stopped timer would take an event for id -1 as its own, so
// only an active one is ticked.
bool tick(QTimer* timer)
{
    if (!timer || !timer->isActive())
        return false;
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
    return true;
}

// A time source that answers each reading with the next of `readings`
// (the last one from then on) and counts the readings.
std::function<QTime()> readingsFrom(QList<QTime> readings, std::shared_ptr<int> count)
{
    return [readings, count] {
        const int index = std::min(*count, int(readings.size()) - 1);
        ++*count;
        return readings[index];
    };
}

// A time of day that the test moves on, as the system's clock moves.
struct WallClock {
    std::shared_ptr<QTime> now;
    explicit WallClock(QTime start) : now(std::make_shared<QTime>(start)) {}
    std::function<QTime()> source() const
    {
        return [now = now] { return *now; };
    }
    void advance(int seconds) { *now = now->addSecs(seconds); }
};

}  // namespace

class ClockTest : public QObject {
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void oneTick_data();
    void oneTick();
    void keepsToTimeOfDay_data();
    void keepsToTimeOfDay();
    void busySpellMadeUpAtTheNextTick();
    void captionBeforeFirstShow();
    void ticksDueWhileBusyComeAsOne();
    void countsWhileHidden();
    void closedClockLoadsAgainOnExit();
    void longRunAgreesWithTimeArithmetic();
};

void ClockTest::load_data()
{
    QTest::addColumn<QList<QTime>>("readings");
    QTest::addColumn<QString>("expected");

    QTest::newRow("7:05:03") << QList<QTime>{QTime(7, 5, 3)} << "07:05:03";
    QTest::newRow("midnight") << QList<QTime>{QTime(0, 0, 0)} << "00:00:00";
    QTest::newRow("two digits everywhere: no padding") << QList<QTime>{QTime(23, 45, 12)} << "23:45:12";
    QTest::newRow("a minute turns between the readings")
        << QList<QTime>{QTime(12, 59, 59), QTime(13, 0, 0)} << "13:00:59";
    QTest::newRow("each reading for its own label, seconds first")
        << QList<QTime>{QTime(10, 20, 30), QTime(11, 21, 31), QTime(12, 22, 32)} << "12:21:30";
}

void ClockTest::load()
{
    QFETCH(QList<QTime>, readings);
    QFETCH(QString, expected);
    System system(russianNumbers);
    auto reads = std::make_shared<int>(0);
    system.setTimeOfDay(readingsFrom(readings, reads));
    system.start();
    QCOMPARE(*reads, 0);  // nothing reads the time before the clock loads

    clickButton(names::startPrompt, QStringLiteral("Command1"));
    QVERIFY(isVisible(names::clock));
    QCOMPARE(display(), expected);
    QCOMPARE(*reads, 3);

    QTimer* timer = clockTimer();
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);

    // From now on each tick reads the time once, to compare.
    QVERIFY(tick(timer));
    QVERIFY(tick(timer));
    QCOMPARE(*reads, 5);
    QCOMPARE(system.faultCount(), 0);
}

void ClockTest::oneTick_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QString>("expected");

    QTest::newRow("seconds only") << QTime(12, 34, 58) << "12:34:59";
    QTest::newRow("into the minutes") << QTime(12, 34, 59) << "12:35:00";
    QTest::newRow("seconds reach two digits") << QTime(8, 7, 9) << "08:07:10";
    QTest::newRow("minutes reach two digits") << QTime(8, 9, 59) << "08:10:00";
    QTest::newRow("minutes reach 59: no carry") << QTime(12, 58, 59) << "12:59:00";
    QTest::newRow("into the hours") << QTime(9, 59, 59) << "10:00:00";
    QTest::newRow("hour 23 stays") << QTime(23, 58, 59) << "23:59:00";
    QTest::newRow("turn of the day") << QTime(23, 59, 59) << "00:00:00";
}

void ClockTest::oneTick()
{
    QFETCH(QTime, start);
    QFETCH(QString, expected);
    System system(russianNumbers);
    system.setTimeOfDay(start);
    system.start();
    clickButton(names::startPrompt, QStringLiteral("Command1"));
    QCOMPARE(display(), start.toString(QStringLiteral("HH:mm:ss")));

    QVERIFY(tick(clockTimer()));
    QCOMPARE(display(), expected);
    QCOMPARE(system.faultCount(), 0);
}

// One tick from a load, the time of day read at the tick being `reading`:
// within a second of the count the count stands, further off the reading
// is shown, apart the shorter way round midnight.
void ClockTest::keepsToTimeOfDay_data()
{
    QTest::addColumn<QList<QTime>>("load");
    QTest::addColumn<QTime>("reading");
    QTest::addColumn<QString>("expected");

    const QList<QTime> noon{QTime(12, 0, 0)};
    QTest::newRow("on time") << noon << QTime(12, 0, 1) << "12:00:01";
    QTest::newRow("a second early: the count") << noon << QTime(12, 0, 0) << "12:00:01";
    QTest::newRow("a second late: the count") << noon << QTime(12, 0, 2) << "12:00:01";
    QTest::newRow("two seconds late: the time") << noon << QTime(12, 0, 3) << "12:00:03";
    QTest::newRow("two seconds early: the time") << noon << QTime(11, 59, 59) << "11:59:59";
    QTest::newRow("stopped for half a minute") << noon << QTime(12, 0, 31) << "12:00:31";
    QTest::newRow("clock set an hour forward") << noon << QTime(13, 0, 1) << "13:00:01";
    QTest::newRow("clock set ten minutes back") << noon << QTime(11, 50, 1) << "11:50:01";
    QTest::newRow("another time zone: single digits widened") << noon << QTime(7, 5, 3) << "07:05:03";
    QTest::newRow("midnight: a second over the turn is the count")
        << QList<QTime>{QTime(23, 59, 59)} << QTime(23, 59, 59) << "00:00:00";
    QTest::newRow("midnight: the time past the turn")
        << QList<QTime>{QTime(23, 59, 58)} << QTime(0, 0, 3) << "00:00:03";
    QTest::newRow("midnight: the time before the turn")
        << QList<QTime>{QTime(0, 0, 1)} << QTime(23, 59, 50) << "23:59:50";
    QTest::newRow("a load across the turn of an hour, put right")
        << QList<QTime>{QTime(12, 59, 59), QTime(13, 0, 0)} << QTime(13, 0, 1) << "13:00:01";
}

void ClockTest::keepsToTimeOfDay()
{
    QFETCH(QList<QTime>, load);
    QFETCH(QTime, reading);
    QFETCH(QString, expected);
    System system(russianNumbers);
    auto reads = std::make_shared<int>(0);
    while (load.size() < 3)  // the load's three readings, then the tick's
        load << load.last();
    system.setTimeOfDay(readingsFrom(load << reading, reads));
    system.start();
    clickButton(names::startPrompt, QStringLiteral("Command1"));
    QCOMPARE(*reads, 3);

    QVERIFY(tick(clockTimer()));
    QCOMPARE(display(), expected);
    QCOMPARE(system.faultCount(), 0);
}

// The program kept busy for several seconds: the ticks that fell due come
// as one, and that one shows the time of day; the count goes on from it.
void ClockTest::busySpellMadeUpAtTheNextTick()
{
    WallClock wall(QTime(9, 59, 58));
    System system(russianNumbers);
    system.setTimeOfDay(wall.source());
    system.start();
    clickButton(names::startPrompt, QStringLiteral("Command1"));
    QTimer* timer = clockTimer();
    QVERIFY(timer);

    wall.advance(1);
    QVERIFY(tick(timer));
    QCOMPARE(display(), QStringLiteral("09:59:59"));
    wall.advance(6);  // busy through six ticks
    QVERIFY(tick(timer));
    QCOMPARE(display(), QStringLiteral("10:00:05"));
    for (int i = 0; i < 3; ++i) {
        wall.advance(1);
        QVERIFY(tick(timer));
    }
    QCOMPARE(display(), QStringLiteral("10:00:08"));
}

void ClockTest::captionBeforeFirstShow()
{
    System system(russianNumbers);
    system.setTimeOfDay(QTime(7, 5, 3));
    system.start();

    // Watch the clock from the moment it is built: its title at the end of
    // its Load, and at every Show.
    QObject watch;
    QString titleAfterLoad;
    bool visibleAtLoad = true;
    QStringList titlesAtShow;
    struct ShowFilter : QObject {
        QStringList* titles;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show) {
                auto* top = static_cast<QWidget*>(watched);
                titles->append(top->windowTitle());
                if (top->windowHandle())
                    titles->append(top->windowHandle()->title());
            }
            return false;
        }
    } showFilter;
    showFilter.titles = &titlesAtShow;
    QObject::connect(&system.registry(), &shell::Registry::loadedWindow, &watch, [&](const QString& name) {
        if (name != names::clock)
            return;
        shell::Form* clock = system.registry().loaded(name);
        QVERIFY(clock);
        QCOMPARE(clock->windowTitle(), storedDescription(names::clock).value(QLatin1String("caption")).toString());  // before the Load
        clock->installEventFilter(&showFilter);
        QObject::connect(clock, &shell::Form::Load, &watch, [&, clock] {
            titleAfterLoad = clock->windowTitle();
            visibleAtLoad = clock->isVisible();
        });
    });

    clickButton(names::startPrompt, QStringLiteral("Command1"));
    QCOMPARE(titleAfterLoad, QStringLiteral("Часики"));
    QVERIFY(!visibleAtLoad);
    QVERIFY(!titlesAtShow.isEmpty());
    for (const QString& title : std::as_const(titlesAtShow))
        QCOMPARE(title, QStringLiteral("Часики"));
    QCOMPARE(window(names::clock)->windowHandle()->title(), QStringLiteral("Часики"));
    window(names::clock)->removeEventFilter(&showFilter);
}

void ClockTest::ticksDueWhileBusyComeAsOne()
{
    // A short interval, so that the busy spell below spans many of them. The
    // events are then handled at once; only where handling them took less
    // than an interval is a second tick sure to be a made-up one. On a
    // machine too loaded for that, the spell is tried again.
    constexpr int interval = 100;
    for (int attempt = 0; attempt < 5; ++attempt) {
        System system(russianNumbers);
        system.setTimeOfDay(QTime(12, 0, 0));
        system.start();
        clickButton(names::startPrompt, QStringLiteral("Command1"));
        QTimer* timer = clockTimer();
        QVERIFY(timer);

        timer->setInterval(interval);
        QThread::msleep(9 * interval);
        QElapsedTimer handling;
        handling.start();
        settle();
        timer->stop();  // nothing more falls due while the display is read
        if (handling.elapsed() >= interval)
            continue;
        QCOMPARE(display(), QStringLiteral("12:00:01"));
        return;
    }
    QSKIP("the events after the busy spell never took less than one interval to handle");
}

void ClockTest::countsWhileHidden()
{
    WallClock wall(QTime(10, 0, 0));
    System system(russianNumbers);
    system.setTimeOfDay(wall.source());
    system.start();
    clickButton(names::startPrompt, QStringLiteral("Command1"));
    clickButton(names::mainPage, QStringLiteral("Command6"));  // Exit
    QVERIFY(isLoaded(names::clock));
    QVERIFY(!isVisible(names::clock));

    for (int i = 0; i < 3; ++i) {
        wall.advance(1);
        QVERIFY(tick(clockTimer()));
    }
    QCOMPARE(display(), QStringLiteral("10:00:03"));
}

void ClockTest::closedClockLoadsAgainOnExit()
{
    System system(russianNumbers);
    system.setTimeOfDay(QTime(8, 15, 30));
    system.start();
    clickButton(names::startPrompt, QStringLiteral("Command1"));
    QVERIFY(tick(clockTimer()));
    QPointer<QWidget> closedClock = window(names::clock);
    QPointer<QTimer> closedTimer = clockTimer();

    closeByCloseBox(names::clock);
    QVERIFY(!isLoaded(names::clock));
    QVERIFY(!closedClock);
    QVERIFY(!closedTimer);
    QVERIFY(isVisible(names::mainPage));

    // Exit hides the clock, and so loads it: hidden, from a new reading.
    system.setTimeOfDay(QTime(9, 20, 40));
    clickButton(names::mainPage, QStringLiteral("Command6"));
    QVERIFY(isLoaded(names::clock));
    QVERIFY(!isVisible(names::clock));
    QCOMPARE(window(names::clock)->windowTitle(), QStringLiteral("Часики"));
    QCOMPARE(display(), QStringLiteral("09:20:40"));
    QVERIFY(clockTimer() && clockTimer()->isActive());
    QVERIFY(tick(clockTimer()));
    QCOMPARE(display(), QStringLiteral("09:20:41"));
}

void ClockTest::longRunAgreesWithTimeArithmetic()
{
    // More ticks than a day has seconds, so every carry and the turn of the
    // day come up at least once. The time of day is read a second behind
    // the count, as by ticks that come a little early: the count stands,
    // so a carry gone wrong shows as the reading instead.
    constexpr int ticks = 100000;
    const quint32 seed = QRandomGenerator::system()->generate();
    const QTime start = QTime(0, 0).addSecs(int(QRandomGenerator(seed).bounded(24 * 60 * 60)));
    WallClock wall(start);
    System system(russianNumbers);
    system.setTimeOfDay(wall.source());
    system.registry().hide(names::clock);  // loaded, not shown
    QTimer* timer = clockTimer();
    QVERIFY(timer);
    wall.advance(-1);

    for (int i = 0; i <= ticks; ++i) {
        if (i > 0)
            wall.advance(1);
        if (i > 0 && !tick(timer))
            QFAIL(qPrintable(QStringLiteral("the timer stopped after %1 ticks").arg(i - 1)));
        const QString expected = start.addSecs(i).toString(QStringLiteral("HH:mm:ss"));
        if (display() != expected)
            QFAIL(qPrintable(QStringLiteral("from %1 (seed %2), after %3 ticks: shows %4, expected %5")
                                 .arg(start.toString(QStringLiteral("HH:mm:ss")))
                                 .arg(seed)
                                 .arg(i)
                                 .arg(display(), expected)));
    }
    QCOMPARE(system.faultCount(), 0);
}

QTEST_MAIN(ClockTest)
#include "tst_clock.moc"
