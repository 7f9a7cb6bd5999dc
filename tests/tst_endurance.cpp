// SPDX-License-Identifier: GPL-3.0-or-later
// Long use: every window loaded and unloaded over and over leaves memory
// where it was after the first round, and the clock counted through two
// days of ticks shows the time it started from.
//
//   ENDURANCE_CYCLES=n   rounds of loading and unloading (10,000 by default)
#include "system_fixture.h"

#include "shell/form.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimerEvent>

#ifdef Q_OS_WIN
#include <windows.h>
#include <psapi.h>
#endif
#ifdef __EMSCRIPTEN__
#include <malloc.h>
#endif

using namespace testing;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

// Resident memory of this process in KiB (on Windows its working set; in a
// page, where the WebAssembly memory only ever grows, the part of it the
// allocator has handed out).
qint64 residentKiB()
{
#ifdef __EMSCRIPTEN__
    return qint64(mallinfo().uordblks) / 1024;
#endif
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return qint64(counters.WorkingSetSize / 1024);
#endif
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression vmRss(QStringLiteral("^VmRSS:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = vmRss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// "HH:mm:ss" as the clock's three labels show it.
QString display()
{
    return text(names::clock, QStringLiteral("Label3")) + QLatin1Char(':') + text(names::clock, QStringLiteral("Label2"))
         + QLatin1Char(':') + text(names::clock, QStringLiteral("Label1"));
}

}  // namespace

class EnduranceTest : public QObject {
    Q_OBJECT

private slots:
    void reloadEveryWindow();
    void clockOverTwoDays_data();
    void clockOverTwoDays();
};

// Each round shows every window, unloads it and lets its deferred delete
// run. Under AddressSanitizer, LeakSanitizer reports anything left at exit;
// there its allocator's quarantine makes resident memory meaningless, so the
// comparison is made in the ordinary build.
void EnduranceTest::reloadEveryWindow()
{
    bool ok = false;
    const int cycles = qEnvironmentVariableIntValue("ENDURANCE_CYCLES", &ok);
    const int rounds = ok && cycles > 0 ? cycles : 10'000;

    System system(russianNumbers);
    const QStringList names = system.registry().names();
    // Every window whose description is stored.
    QCOMPARE(names.size(), QDir(QStringLiteral(":/windows")).entryList({QStringLiteral("*.json")}, QDir::Files).size());

    qint64 afterFirst = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& name : names) {
            system.registry().show(name);
            system.registry().unload(name);
            settle();
        }
        if (round == 0)
            afterFirst = residentKiB();
    }
    for (const QString& name : names)
        QVERIFY2(windows(name).isEmpty(), qPrintable(name));
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<shell::Form*>(top), "an unloaded window is still there");

    const qint64 atEnd = residentKiB();
    qInfo("%d rounds of %lld windows: resident %lld KiB after the first, %lld KiB at the end (%+.2f%%)", rounds,
          qlonglong(names.size()), afterFirst, atEnd, 100.0 * double(atEnd - afterFirst) / double(afterFirst));
    if (addressSanitizer)
        QSKIP("resident memory is compared in the build without AddressSanitizer; LeakSanitizer checks this one");
    QVERIFY(afterFirst > 0);
    QVERIFY2(atEnd <= afterFirst + afterFirst * 3 / 100,
             qPrintable(QStringLiteral("%1 KiB after the first round, %2 KiB at the end").arg(afterFirst).arg(atEnd)));
}

void EnduranceTest::clockOverTwoDays_data()
{
    QTest::addColumn<QTime>("start");
    QTest::newRow("from 07:05:03") << QTime(7, 5, 3);
    QTest::newRow("from 23:59:59") << QTime(23, 59, 59);
    QTest::newRow("from midnight") << QTime(0, 0, 0);
}

// 48 hours of ticks, each through the timer's own timer event, so that the
// count runs through QTimer's timeout as in the running program. Nothing
// else runs the event loop meanwhile, so no real second slips in.
void EnduranceTest::clockOverTwoDays()
{
    QFETCH(QTime, start);
    // The time of day a second behind the ticks, as when each comes a
    // little early: the clock keeps its own count through the two days.
    int ticksSent = 0;
    System system;
    system.setTimeOfDay([&] { return start.addSecs(std::max(0, ticksSent - 1) % 86'400); });
    system.registry().show(names::clock);
    QCOMPARE(display(), start.toString(QStringLiteral("HH:mm:ss")));

    QTimer* timer = window(names::clock)->findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer && timer->isActive());
    int timeouts = 0;
    connect(timer, &QTimer::timeout, this, [&timeouts] { ++timeouts; });

    constexpr int twoDays = 48 * 60 * 60;
    for (int second = 1; second <= twoDays; ++second) {
        QTimerEvent event(timer->timerId());
        ticksSent = second;
        QCoreApplication::sendEvent(timer, &event);
        const QString expected = start.addSecs(second % 86'400).toString(QStringLiteral("HH:mm:ss"));
        if (display() != expected)
            QFAIL(qPrintable(QStringLiteral("after %1 ticks the clock shows %2, not %3").arg(second).arg(display(), expected)));
    }
    QCOMPARE(timeouts, twoDays);
    QCOMPARE(display(), start.toString(QStringLiteral("HH:mm:ss")));
}

QTEST_MAIN(EnduranceTest)
#include "tst_endurance.moc"
