// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop of the program in a web page: the windows at their places on
// the canvas, the task bar's buttons and what a click on them does, the
// page's own keys, the end of the program there, the notice's own shape.
#include "system_fixture.h"

#include "app/startup.h"
#include "browser/desktop.h"
#include "browser/taskbar.h"
#include "shell/form.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

#include <emscripten.h>

#include <memory>
#include <tuple>

using namespace testing;

namespace {

// The windows the steps below go through, by their registry names.
const struct {
    QString prompt = names::startPrompt;
    QString main = names::mainPage;
    QString calc = names::calculator;
    QString clock = names::clock;
    QString farewell = names::farewell;
} win;

// The steps act() takes and the buttons buttons() lists, for a window of
// the program: a click on one of its controls, on its button in the bar,
// the close of its frame; its button pressed in, or minimised.
QString click(const QString& window, const char* control)
{
    return window + QLatin1Char('/') + QLatin1String(control);
}

QString barClick(const QString& window)
{
    return QStringLiteral("bar:") + window;
}

QString closeStep(const QString& window)
{
    return QStringLiteral("close:") + window;
}

QString activeButton(const QString& window)
{
    return window + QLatin1Char('*');
}

QString minimisedButton(const QString& window)
{
    return window + QLatin1Char('_');
}

const QString ok = click(win.prompt, "Command1");

browser::TaskBar* taskBar()
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->objectName() == QLatin1String("taskBar"))
            return qobject_cast<browser::TaskBar*>(window);
    return nullptr;
}

// The bar's buttons as "name" with "*" for the pressed-in one and "_" for a
// minimised window's.
QStringList buttons()
{
    QStringList shown;
    if (browser::TaskBar* bar = taskBar())
        for (const auto& button : bar->buttons())
            shown << button.window + (button.active ? QStringLiteral("*") : QString())
                         + (button.minimised ? QStringLiteral("_") : QString());
    return shown;
}

QRect buttonRect(const QString& name)
{
    if (browser::TaskBar* bar = taskBar())
        for (const auto& button : bar->buttons())
            if (button.window == name)
                return button.rect;
    return {};
}

void clickTaskBar(const QString& name)
{
    const QRect rect = buttonRect(name);
    QVERIFY2(rect.isValid(), qPrintable(name + QStringLiteral(" has no button")));
    QTest::mouseClick(taskBar(), Qt::LeftButton, {}, rect.center());
    settle();
}

// "window/control" clicks a button or label; "close:window" the close box;
// "minimise:window" the registry's Minimise; "bar:window" the window's
// task-bar button; "key:N", "key:shift+N", "key:X" the page's Alt keys.
void act(const QString& step)
{
    const QString what = step.section(QLatin1Char(':'), 0, 0);
    const QString whom = step.section(QLatin1Char(':'), 1);
    if (what == QLatin1String("close")) {
        closeByCloseBox(whom);
    } else if (what == QLatin1String("minimise")) {
        shell::Registry::instance().minimise(whom);
    } else if (what == QLatin1String("bar")) {
        clickTaskBar(whom);
    } else if (what == QLatin1String("key")) {
        const bool shift = whom.startsWith(QLatin1String("shift+"));
        const QString code = QStringLiteral("Key") + whom.right(1);
        // As the browser hands the page a key: to the window, before Qt.
        emscripten_run_script(qPrintable(
            QStringLiteral("window.dispatchEvent(new KeyboardEvent('keydown', {code: '%1', key: '%2', altKey: true, "
                           "shiftKey: %3, bubbles: true, cancelable: true}))")
                .arg(code, whom.right(1).toLower(), shift ? QStringLiteral("true") : QStringLiteral("false"))));
    } else {
        clickButton(step.section(QLatin1Char('/'), 0, 0), step.section(QLatin1Char('/'), 1));
    }
    settle();
}

// The registry's window that is active, empty when none is.
QString activeWindow()
{
    auto* form = qobject_cast<shell::Form*>(QApplication::activeWindow());
    return form ? form->name() : QString();
}


// Pointer events as the browser hands them to the canvas, at a point of Qt's
// screen: a mouse's, or a finger's (pointer ids from 2). Qt asks the browser
// to capture the pointer, which a pointer made up by a script cannot be: the
// canvas's capture does nothing in these tests.
void pointer(const char* type, QPoint at, const char* kind = "mouse", int id = 1)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const bool up = qstrcmp(type, "pointerup") == 0 || qstrcmp(type, "pointercancel") == 0;
    const bool move = qstrcmp(type, "pointermove") == 0;
    emscripten_run_script(qPrintable(
        QStringLiteral("(function() { var canvas = Module.schoolmathPage.canvas();"
                       " canvas.setPointerCapture = canvas.releasePointerCapture = function() {};"
                       " var box = Element.prototype.getBoundingClientRect.call(canvas);"
                       " var scale = box.width / %1;"
                       " canvas.dispatchEvent(new PointerEvent('%2', {bubbles: true, cancelable: true, composed: true,"
                       " pointerId: %3, pointerType: '%4', isPrimary: %5, clientX: box.left + %6 * scale,"
                       " clientY: box.top + %7 * scale, button: %8, buttons: %9})); })()")
            .arg(screen.width())
            .arg(QLatin1String(type))
            .arg(id)
            .arg(QLatin1String(kind))
            .arg(id <= 2 ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(at.x() - screen.left())
            .arg(at.y() - screen.top())
            .arg(move ? -1 : 0)
            .arg(up ? 0 : 1)));
}

// A press at `from`, a pointer drawn in steps to `to`, the release there.
void drag(QPoint from, QPoint to, const char* kind = "mouse", int id = 1)
{
    pointer("pointerdown", from, kind, id);
    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step) {
        pointer("pointermove", from + (to - from) * step / steps, kind, id);
        QTest::qWait(10);
    }
    pointer("pointerup", to, kind, id);
    QTest::qWait(100);  // the compositor's frames, where a window without pixels would warn
}

void tap(QPoint at, const char* kind = "mouse", int id = 1)
{
    pointer("pointerdown", at, kind, id);
    pointer("pointerup", at, kind, id);
    settle();
}

// What a window's frame draws and takes, as Qt's browser platform lays it
// out: a border of 4 pixels around a title bar of 18, its buttons 14 pixels
// square, 2 apart, from the right: close, maximise, minimise.
constexpr int frameBorder = 4;
QPoint titleButtonCentre(const QWindow& window, int fromTheRight)
{
    const QRect frame = window.frameGeometry();
    return {frame.right() - frameBorder - 16 * (fromTheRight + 1) + 7, frame.top() + frameBorder + 2 + 7};
}

// The warnings of a window drawn without pixels: a test fails on them.
void failOnEmptyWindowWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("null image|Paint device returned engine|Painter not active")));
}

}  // namespace

class BrowserDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void windowsStandAtTheirPlaces();
    void smallerPageScalesTheDesktop_data();
    void smallerPageScalesTheDesktop();
    void defaultPlaceKeepsTheFrameWhole();
    void unreachableWindowMovesIn_data();
    void unreachableWindowMovesIn();
    void taskBarButtons_data();
    void taskBarButtons();
    void taskBarClick_data();
    void taskBarClick();
    void taskBarClickWhileBusy_data();
    void taskBarClickWhileBusy();
    void pageKeys_data();
    void pageKeys();
    void taskBarIsNoWindowOfTheProgram();
    void noticeShowsItsShape();
    void taskBarKeepsItsPlace_data();
    void taskBarKeepsItsPlace();
    void resizeKeepsTheWindowWhole_data();
    void resizeKeepsTheWindowWhole();
    void secondFingerTakesBackTheTap_data();
    void secondFingerTakesBackTheTap();
    void endTellsThePage();  // last: the program has ended after it
};

// Every window at its stored place, frame and title bar on the desktop area
// above the task bar: the canvas is scaled to hold them all.
void BrowserDesktopTest::windowsStandAtTheirPlaces()
{
    System system;
    browser::BrowserDesktop* desktop = system.registry().findChild<browser::BrowserDesktop*>();
    QVERIFY(desktop);
    const QRect area = desktop->area();
    QVERIFY(taskBar());
    QCOMPARE(taskBar()->geometry(), QRect(area.left(), area.bottom() + 1, area.width(), browser::TaskBar::barHeight));
    for (const QString& name : system.registry().names()) {
        const QJsonObject stored = storedDescription(name);
        if (stored.value(QLatin1String("startUpPosition")).toString() != QLatin1String("manual"))
            continue;
        system.registry().show(name);
        settle();
        QWidget* form = window(name);
        QCOMPARE(form->geometry(), pixels(stored));
        QVERIFY2(area.contains(form->frameGeometry()),
                 qPrintable(QStringLiteral("%1's frame %2,%3 %4x%5 beyond the area %6x%7")
                                .arg(name)
                                .arg(form->frameGeometry().x())
                                .arg(form->frameGeometry().y())
                                .arg(form->frameGeometry().width())
                                .arg(form->frameGeometry().height())
                                .arg(area.width())
                                .arg(area.height())));
    }
}

void BrowserDesktopTest::smallerPageScalesTheDesktop_data()
{
    QTest::addColumn<QSize>("page");  // in CSS pixels
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("wide and low") << QSize(1400, 500);
}

// The page made smaller while the windows stand: the desktop keeps its size
// (the canvas is drawn scaled), and so does every window its place.
void BrowserDesktopTest::smallerPageScalesTheDesktop()
{
    QFETCH(QSize, page);
    System system;
    system.start();
    act(ok);
    const QStringList shown{win.main, win.clock};
    const QRect before = system.registry().findChild<browser::BrowserDesktop*>()->area();
    const auto resizePage = [](const QString& width, const QString& height) {
        emscripten_run_script(qPrintable(
            QStringLiteral("(function() { var screen = Module.qtContainerElements[0]; screen.style.width = '%1'; "
                           "screen.style.height = '%2'; window.dispatchEvent(new Event('resize')); })()")
                .arg(width, height)));
    };
    resizePage(QStringLiteral("%1px").arg(page.width()), QStringLiteral("%1px").arg(page.height()));
    QTest::qWait(200);
    const QRect area = system.registry().findChild<browser::BrowserDesktop*>()->area();
    resizePage(QString(), QString());
    QTest::qWait(200);

    // The clock's frame reaches x 1259, the main page's y 616.
    QVERIFY2(area.width() >= 1259 && area.height() >= 616,
             qPrintable(QStringLiteral("%1x%2").arg(area.width()).arg(area.height())));
    // Scaled as a whole: the desktop has the page's proportions.
    QVERIFY(qAbs(area.width() * double(page.height()) / page.width() - (area.height() + browser::TaskBar::barHeight)) < 2);
    for (const QString& name : shown)
        QCOMPARE(window(name)->geometry(), pixels(storedDescription(name)));
    QCOMPARE(system.registry().findChild<browser::BrowserDesktop*>()->area(), before);
}

void BrowserDesktopTest::defaultPlaceKeepsTheFrameWhole()
{
    System system;
    const QString help = names::quadraticHelp;
    for (int round = 0; round < 2; ++round) {  // and again once reloaded
        system.registry().show(help);
        settle();
        QWidget* form = window(help);
        QCOMPARE(form->frameGeometry().topLeft(), browser::BrowserDesktop::defaultFramePlace);
        QCOMPARE(form->size(), pixels(storedDescription(help)).size());
        closeByCloseBox(help);
    }
}

void BrowserDesktopTest::unreachableWindowMovesIn_data()
{
    QTest::addColumn<QPoint>("storedAt");  // the clock's client area, in pixels
    QTest::addColumn<bool>("moved");
    QTest::newRow("partly beyond the right edge stays") << QPoint(-1, 28) << false;
    QTest::newRow("wholly beyond the right edge") << QPoint(5000, 28) << true;
    QTest::newRow("wholly below the task bar") << QPoint(200, 5000) << true;
    QTest::newRow("title bar above the top") << QPoint(200, 2) << true;
    QTest::newRow("wholly left of the page") << QPoint(-400, 100) << true;
}

// The clock's stored place changed for the case, the program's windows
// composed again with it; -1 for x stands for "half beyond the right edge".
void BrowserDesktopTest::unreachableWindowMovesIn()
{
    QFETCH(QPoint, storedAt);
    QFETCH(bool, moved);
    System system;
    const QRect area = system.registry().findChild<browser::BrowserDesktop*>()->area();
    const QString clock = win.clock;
    if (storedAt.x() == -1)
        storedAt.setX(area.right() - 60);
    const auto read = [&](const QString& name) {
        shell::WindowDescription description = shell::loadDescription(name);
        if (name == clock) {
            description.left = storedAt.x() * shell::twipsPerPixel;
            description.top = storedAt.y() * shell::twipsPerPixel;
        }
        return description;
    };
    app::compose(system.registry(), [] { return QTime(10, 0, 0); }, read);
    system.registry().show(clock);
    settle();
    QWidget* form = window(clock);
    const QRect frame = form->frameGeometry();
    const int titleHeight = form->geometry().top() - frame.top();
    app::compose(system.registry(), [] { return QTime(10, 0, 0); });  // the stored descriptions again

    QCOMPARE(form->geometry().topLeft() != storedAt, moved);
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), titleHeight));
    QVERIFY2(area.intersects(titleBar) && area.top() <= titleBar.top(), "the title bar cannot be reached");
    if (moved)
        QVERIFY(area.contains(frame));
}

void BrowserDesktopTest::taskBarButtons_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the start prompt") << QStringList{} << QStringList{activeButton(win.prompt)};
    QTest::newRow("after Ok, the clock active last") << QStringList{ok}
        << QStringList{win.main, activeButton(win.clock)};
    QTest::newRow("the calculator minimised by На главную")
        << QStringList{ok, click(win.main, "Command3"), click(win.calc, "Forrm2")}
        << QStringList{win.clock, minimisedButton(win.calc), activeButton(win.main)};
    QTest::newRow("minimised and hidden: Калькулятор leaves it minimised")
        << QStringList{ok, click(win.main, "Command3"), click(win.calc, "Forrm2"), click(win.main, "Command3")}
        << QStringList{activeButton(win.clock), minimisedButton(win.calc)};
    QTest::newRow("a hidden window has none")
        << QStringList{ok, click(win.main, "Command5")} << QStringList{win.clock, activeButton(win.farewell)};
    QTest::newRow("a closed window has none") << QStringList{ok, closeStep(win.clock)}
        << QStringList{activeButton(win.main)};
    QTest::newRow("Cancel: none at all") << QStringList{click(win.prompt, "Command2")} << QStringList{};
}

void BrowserDesktopTest::taskBarButtons()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    System system;
    system.start();
    QTRY_VERIFY(!activeWindow().isEmpty());
    for (const QString& step : steps)
        act(step);
    QTRY_COMPARE(buttons(), expected);
    for (const auto& button : taskBar()->buttons())
        QCOMPARE(button.caption, window(button.window)->windowTitle());
}

void BrowserDesktopTest::taskBarClick_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("expected");
    const QStringList minimised{ok, click(win.main, "Command3"), click(win.calc, "Forrm2")};
    QTest::newRow("a minimised window restored")
        << (minimised + QStringList{barClick(win.calc)}) << win.calc
        << QStringList{win.clock, activeButton(win.calc), win.main};
    QTest::newRow("restored after Калькулятор hid the main page")
        << (minimised + QStringList{click(win.main, "Command3"), barClick(win.calc)}) << win.calc
        << QStringList{win.clock, activeButton(win.calc)};
    QTest::newRow("another window activated") << QStringList{ok, barClick(win.main)} << win.main
                                              << QStringList{activeButton(win.main), win.clock};
    QTest::newRow("the active one without a minimise button stays")
        << QStringList{ok, barClick(win.clock)} << win.clock << QStringList{win.main, activeButton(win.clock)};
    QTest::newRow("the active one with a minimise button minimised")
        << QStringList{barClick(win.prompt)} << "" << QStringList{minimisedButton(win.prompt)};
    QTest::newRow("that one restored again") << QStringList{barClick(win.prompt), barClick(win.prompt)} << win.prompt
                                             << QStringList{activeButton(win.prompt)};
}

void BrowserDesktopTest::taskBarClick()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, active);
    QFETCH(QStringList, expected);
    System system;
    system.start();
    QTRY_VERIFY(!activeWindow().isEmpty());
    for (const QString& step : steps)
        act(step);
    QTRY_COMPARE(activeWindow(), active);
    QTRY_COMPARE(buttons(), expected);
    if (!active.isEmpty()) {
        QWidget* form = window(active);
        QVERIFY(!isMinimised(active));
        QCOMPARE(form->windowHandle()->visibility(), QWindow::Windowed);
    }
}

void BrowserDesktopTest::taskBarClickWhileBusy_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("pressed");   // the button the mouse goes down on
    QTest::addColumn<QString>("released");  // the button it comes up on, empty: beside the buttons
    QTest::addColumn<QString>("top");       // on top of the two and active after it
    QTest::addColumn<QString>("under");
    const QStringList minimised{ok, click(win.main, "Command3"), click(win.calc, "Forrm2")};
    QTest::newRow("a minimised window restored over the active one")
        << minimised << win.calc << win.calc << win.calc << win.main;
    QTest::newRow("a covered window brought over the active one")
        << (minimised + QStringList{barClick(win.calc)}) << win.main << win.main << win.main << win.calc;
    QTest::newRow("released beside the buttons: the active one stays on top")
        << (minimised + QStringList{barClick(win.calc)}) << win.main << "" << win.calc << win.main;
}

// A click on the bar as the page hands it over when the browser's thread is
// busy: the press activates the bar (as the browser platform activates the
// window under a press), the bar's activation is handled, and the release
// comes before the page runs what that queued. The calculator's frame
// covers part of the main page's.
void BrowserDesktopTest::taskBarClickWhileBusy()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, pressed);
    QFETCH(QString, released);
    QFETCH(QString, top);
    QFETCH(QString, under);
    System system;
    system.start();
    QTRY_VERIFY(!activeWindow().isEmpty());
    for (const QString& step : steps)
        act(step);
    browser::TaskBar* bar = taskBar();
    const QRect from = buttonRect(pressed);
    QVERIFY(from.isValid());
    const QPoint to = released.isEmpty() ? QPoint(bar->width() - 4, bar->height() / 2) : buttonRect(released).center();
    QVERIFY(buttonRect(released.isEmpty() ? pressed : released).isValid());

    bar->requestActivate();
    QCoreApplication::processEvents();
    QCOMPARE(QGuiApplication::focusWindow(), bar);
    // Press and release delivered as the browser platform delivers them, at
    // once, with nothing run between them.
    const int at = QTime::currentTime().msecsSinceStartOfDay();
    for (const auto& [type, point, down] : {std::tuple(QEvent::MouseButtonPress, from.center(), true),
                                            std::tuple(QEvent::MouseButtonRelease, to, false)})
        qt_handleMouseEvent(bar, point, bar->mapToGlobal(point), down ? Qt::LeftButton : Qt::NoButton,
                            Qt::LeftButton, type, {}, at + (down ? 0 : 20));
    settle();

    QTRY_COMPARE(activeWindow(), top);
    const QRect both = window(top)->frameGeometry() & window(under)->frameGeometry();
    QVERIFY(!both.isEmpty());
    QWindow* shown = QGuiApplication::topLevelAt(both.center());
    QVERIFY2(shown == window(top)->windowHandle(),
             qPrintable(QStringLiteral("%1 on top").arg(shown ? shown->objectName() : QStringLiteral("nothing"))));
    QVERIFY(buttons().contains(top + QLatin1Char('*')));
}

void BrowserDesktopTest::pageKeys_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("visible");
    // The bar after these: the clock, the calculator, the main page.
    const QStringList minimised{ok, click(win.main, "Command3"), click(win.calc, "Forrm2")};
    QTest::newRow("next: wraps to the first") << (minimised + QStringList{"key:N"}) << win.clock
                                             << QStringList{win.main, win.calc, win.clock};
    QTest::newRow("next twice: the minimised one restored") << (minimised + QStringList{"key:N", "key:N"}) << win.calc
                                                            << QStringList{win.main, win.calc, win.clock};
    QTest::newRow("previous: the minimised one restored") << (minimised + QStringList{"key:shift+N"}) << win.calc
                                                          << QStringList{win.main, win.calc, win.clock};
    QTest::newRow("close the active one") << QStringList{ok, "key:X"} << win.main << QStringList{win.main};
    QTest::newRow("close, then the next: the only one left")
        << QStringList{ok, "key:X", "key:N"} << win.main << QStringList{win.main};
}

void BrowserDesktopTest::pageKeys()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, active);
    QFETCH(QStringList, visible);
    System system;
    system.start();
    QTRY_VERIFY(!activeWindow().isEmpty());
    for (const QString& step : steps)
        act(step);
    QTRY_COMPARE(activeWindow(), active);
    QVERIFY(!isMinimised(active));
    QCOMPARE(visibleWindows(), visible);
}

// Cancel leaves nothing of the program visible: the end comes though the
// task bar is still on the canvas.
void BrowserDesktopTest::taskBarIsNoWindowOfTheProgram()
{
    System system;
    system.start();
    QVERIFY(taskBar() && taskBar()->isVisible());
    act(click(win.prompt, "Command2"));
    QTRY_COMPARE(system.endCount(), 1);
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible() || !qobject_cast<shell::Form*>(top), qPrintable(top->objectName()));
}

// The balloon is drawn on a transparent window: beside its arrow, where its
// rectangle would be, the window behind shows through.
void BrowserDesktopTest::noticeShowsItsShape()
{
    System system;
    system.start();
    act(ok);
    act(click(win.main, "Command3"));
    QWidget* a = control(win.calc, QStringLiteral("A"));
    typeInto(a, QStringLiteral("x"));
    act(click(win.calc, "cmdP"));
    QLabel* notice = shownNotice(win.calc);
    QVERIFY(notice);
    QVERIFY(notice->testAttribute(Qt::WA_TranslucentBackground));
    const QImage drawn = notice->grab().toImage();
    QVERIFY(drawn.hasAlphaChannel());
    int clear = 0, solid = 0;
    for (const QPoint corner : {QPoint(0, 0), QPoint(drawn.width() - 1, 0), QPoint(0, drawn.height() - 1),
                                QPoint(drawn.width() - 1, drawn.height() - 1)})
        (qAlpha(drawn.pixel(corner)) == 0 ? clear : solid) += 1;
    QCOMPARE(clear, 2);  // the two corners beside the arrow
    QCOMPARE(qAlpha(drawn.pixel(drawn.rect().center())), 255);
}

void BrowserDesktopTest::taskBarKeepsItsPlace_data()
{
    QTest::addColumn<QPoint>("from");  // from the bar's top left corner
    QTest::addColumn<QPoint>("by");
    QTest::newRow("top edge dragged up over the windows") << QPoint(300, 1) << QPoint(0, -600);
    QTest::newRow("top edge dragged down off the page") << QPoint(300, 1) << QPoint(0, 400);
    QTest::newRow("just above the top edge, dragged up") << QPoint(300, -3) << QPoint(0, -600);
    QTest::newRow("top left corner dragged in") << QPoint(1, 1) << QPoint(500, -300);
    QTest::newRow("top right corner dragged in") << QPoint(-2, 1) << QPoint(-500, -300);
    QTest::newRow("along the top edge") << QPoint(20, 2) << QPoint(900, 0);
}

// The bar is the page's own, frameless: no edge of it resizes it, and it is
// painted whole. The main page's buttons above it stay uncovered.
void BrowserDesktopTest::taskBarKeepsItsPlace()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, by);
    failOnEmptyWindowWarnings();
    System system;
    system.start();
    act(ok);
    browser::TaskBar* bar = taskBar();
    const QRect place = bar->geometry();
    const QPoint start(from.x() < 0 ? place.right() + 1 + from.x() : place.left() + from.x(), place.top() + from.y());
    drag(start, start + by);
    QCOMPARE(bar->geometry(), place);
    QCOMPARE(place.height(), browser::TaskBar::barHeight);
    QWidget* exit = control(win.main, QStringLiteral("Command6"));
    QCOMPARE(QGuiApplication::topLevelAt(onScreen(exit).center()), window(win.main)->windowHandle());
    // Its buttons still answer.
    const QRect clock = buttonRect(win.clock).translated(place.topLeft());
    tap(buttonRect(win.main).translated(place.topLeft()).center());
    QTRY_COMPARE(activeWindow(), win.main);
    tap(clock.center());
    QTRY_COMPARE(activeWindow(), win.clock);
}

void BrowserDesktopTest::resizeKeepsTheWindowWhole_data()
{
    QTest::addColumn<QString>("window");    // a window of the program, or "min 200x100" / "fixed 200x100"
    QTest::addColumn<QString>("corner");    // where it is taken: t(op), b(ottom), l(eft), r(ight)
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QString>("expected");  // "smallest", "grown", "at the top", or its size "WxH"
    QTest::newRow("the clock's top right corner to a sliver") << win.clock << "tr" << QPoint(-364, 270)
                                                             << "smallest";
    QTest::newRow("the clock's bottom right corner past its top left") << win.clock << "br" << QPoint(-900, -900)
                                                                       << "smallest";
    QTest::newRow("the clock's left edge past its right") << win.clock << "l" << QPoint(900, 0) << "smallest";
    QTest::newRow("the start prompt's bottom left corner past its top right") << win.prompt << "bl"
                                                                              << QPoint(900, -900) << "smallest";
    QTest::newRow("the clock made larger") << win.clock << "br" << QPoint(15, 30) << "grown";
    QTest::newRow("the top edge stops at the top of the page") << win.prompt << "t" << QPoint(0, -2000)
                                                               << "at the top";
    QTest::newRow("a minimum size kept") << "min 200x100" << "br" << QPoint(-900, -900) << "200x100";
    QTest::newRow("a fixed size kept") << "fixed 200x100" << "tl" << QPoint(50, 50) << "200x100";
}

// A window taken by its border and drawn small: it keeps a client area of a
// pixel's height and its title bar's buttons, which still work (so it is
// wider than a pixel), and its own size bounds; a window of fixed size keeps
// its size. The edges not dragged stay where they were.
void BrowserDesktopTest::resizeKeepsTheWindowWhole()
{
    QFETCH(QString, window);
    QFETCH(QString, corner);
    QFETCH(QPoint, by);
    QFETCH(QString, expected);
    failOnEmptyWindowWarnings();
    System system;
    system.start();
    std::unique_ptr<QWidget> own;
    QWidget* shown = nullptr;
    if (window.startsWith(QLatin1String("min ")) || window.startsWith(QLatin1String("fixed "))) {
        own = std::make_unique<QWidget>();
        own->setGeometry(300, 300, 320, 160);
        const QSize bound(200, 100);
        own->setMinimumSize(bound);
        if (window.startsWith(QLatin1String("fixed ")))
            own->setFixedSize(bound);
        own->show();
        shown = own.get();
    } else {
        if (window != win.prompt)
            act(ok);
        shown = testing::window(window);
    }
    settle();
    QVERIFY(shown && shown->isVisible());
    QWindow* handle = shown->windowHandle();
    const QRect before = shown->geometry();
    const QRect frame = shown->frameGeometry();
    const bool left = corner.contains(QLatin1Char('l'));
    const bool top = corner.contains(QLatin1Char('t'));
    const QPoint start(left ? frame.left() + 1 : corner.contains(QLatin1Char('r')) ? frame.right() - 1 : frame.center().x(),
                       top ? frame.top() + 1 : corner.contains(QLatin1Char('b')) ? frame.bottom() - 1 : frame.center().y());
    drag(start, start + by);
    settle();
    const QRect after = shown->geometry();
    const QString size = QStringLiteral("%1x%2").arg(after.width()).arg(after.height());
    if (expected == QLatin1String("smallest")) {
        // As small as it goes in each direction it was drawn.
        if (left || corner.contains(QLatin1Char('r')))
            QVERIFY2(after.width() >= 1 && after.width() < before.width(), qPrintable(size));
        if (top || corner.contains(QLatin1Char('b')))
            QVERIFY2(after.height() == 1, qPrintable(size));
    } else if (expected == QLatin1String("grown")) {
        QCOMPARE(after.size(), before.size() + QSize(by.x(), by.y()));
    } else if (expected == QLatin1String("at the top")) {
        QCOMPARE(shown->frameGeometry().top(), QGuiApplication::primaryScreen()->geometry().top());
    } else {
        QCOMPARE(size, expected);
    }
    QCOMPARE(left ? after.right() : after.left(), left ? before.right() : before.left());
    QCOMPARE(top ? after.bottom() : after.top(), top ? before.bottom() : before.top());
    QCOMPARE(handle->geometry(), after);
    QCOMPARE(QGuiApplication::topLevelAt(shown->frameGeometry().center()), handle);

    // The title bar keeps its buttons: the start prompt's minimise, then
    // every window's close box.
    if (window == win.prompt) {
        tap(titleButtonCentre(*handle, 2));
        QTRY_VERIFY(shown->isMinimized());
        return;
    }
    tap(titleButtonCentre(*handle, 0));
    QTRY_VERIFY(!shown->isVisible());
}

void BrowserDesktopTest::secondFingerTakesBackTheTap_data()
{
    QTest::addColumn<QString>("control");  // of the start prompt, or "title": its title bar
    QTest::addColumn<QPoint>("moved");     // how far the first finger went before the second came
    QTest::newRow("on Ok") << "Command1" << QPoint(0, 0);
    QTest::newRow("on Ok, moved a little") << "Command1" << QPoint(3, 2);
    QTest::newRow("on Cancel") << "Command2" << QPoint(0, 0);
    QTest::newRow("on the title bar, dragged") << "title" << QPoint(60, 40);
}

// A second finger makes the touch a pinch, which is the browser's: the
// first finger's press is taken back. Nothing is clicked, no button stays
// pressed, a window dragged returns to its place, and the next tap works.
void BrowserDesktopTest::secondFingerTakesBackTheTap()
{
    QFETCH(QString, control);
    QFETCH(QPoint, moved);
    System system;
    system.start();
    QWidget* prompt = window(win.prompt);
    QTRY_VERIFY(prompt->isVisible());
    const QRect place = prompt->geometry();
    QAbstractButton* pressed = nullptr;
    QPoint at;
    if (control == QLatin1String("title")) {
        at = QPoint(prompt->frameGeometry().left() + 60, prompt->frameGeometry().top() + frameBorder + 9);
    } else {
        pressed = qobject_cast<QAbstractButton*>(testing::control(win.prompt, control));
        QVERIFY(pressed);
        at = onScreen(pressed).center();
    }
    pointer("pointerdown", at, "touch", 3);
    if (!moved.isNull())
        pointer("pointermove", at + moved, "touch", 3);
    settle();
    if (pressed)
        QVERIFY(pressed->isDown());
    pointer("pointerdown", at + QPoint(80, 40), "touch", 4);
    pointer("pointermove", at + moved + QPoint(-20, -10), "touch", 3);
    pointer("pointermove", at + QPoint(120, 60), "touch", 4);
    pointer("pointercancel", at + moved, "touch", 3);
    pointer("pointercancel", at + QPoint(120, 60), "touch", 4);
    settle();
    QTest::qWait(200);
    QVERIFY(prompt->isVisible());
    QCOMPARE(prompt->geometry(), place);
    QCOMPARE(system.endCount(), 0);
    QVERIFY(!isVisible(win.main));
    if (pressed)
        QVERIFY(!pressed->isDown());
    // The next tap is a click again.
    tap(onScreen(testing::control(win.prompt, QStringLiteral("Command1"))).center(), "touch", 5);
    QTRY_VERIFY(isVisible(win.main));
}

// Without a test's own end, the program's: every window unloaded, the task
// bar gone and the page's schoolmathEnded() called, once.
void BrowserDesktopTest::endTellsThePage()
{
    emscripten_run_script("window.schoolmathEndedCalls = 0; "
                          "window.schoolmathEnded = function() { window.schoolmathEndedCalls += 1; };");
    System system;
    system.start();
    system.registry().setEndOfSystem(nullptr);
    act(click(win.prompt, "Command2"));
    QTRY_COMPARE(emscripten_run_script_int("window.schoolmathEndedCalls"), 1);
    QTest::qWait(100);
    QCOMPARE(emscripten_run_script_int("window.schoolmathEndedCalls"), 1);
    for (const QString& name : system.registry().names())
        QVERIFY2(!isLoaded(name), qPrintable(name));
    QVERIFY(!taskBar()->isVisible());
}

QTEST_MAIN(BrowserDesktopTest)
#include "tst_browser_desktop.moc"
