// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop of the program in a web page: the windows at their places on
// the canvas, the task bar's buttons and what a click on them does, the
// page's own keys, the end of the program there, the notice's own shape;
// on a phone's page the window in use drawn alone and large, the switcher,
// and a turn of the page that loses nothing.
#include "system_fixture.h"

#include "app/startup.h"
#include "browser/desktop.h"
#include "browser/taskbar.h"
#include "shell/form.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

#include <emscripten.h>

#include <algorithm>
#include <cmath>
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


// ---- the page as the pupil sees it --------------------------------------------

QJsonValue pageValue(const QString& expression)
{
    const QString json = QString::fromUtf8(emscripten_run_script_string(
        qPrintable(QStringLiteral("JSON.stringify((function() { return %1; })())").arg(expression))));
    return QJsonDocument::fromJson(QStringLiteral("[%1]").arg(json).toUtf8()).array().at(0);
}

// The page made `page` CSS pixels large (an empty size: as the runner makes
// it), as a resize or a turn of the device makes it, and laid out again.
void resizePage(QSize page)
{
    const QString width = page.isEmpty() ? QString() : QStringLiteral("%1px").arg(page.width());
    const QString height = page.isEmpty() ? QString() : QStringLiteral("%1px").arg(page.height());
    emscripten_run_script(qPrintable(
        QStringLiteral("(function() { var screen = Module.qtContainerElements[0]; screen.style.width = '%1'; "
                       "screen.style.height = '%2'; window.dispatchEvent(new Event('resize')); })()")
            .arg(width, height)));
    QTest::qWait(250);
    settle();
}

// The page's pointer a finger (a coarse one), as a phone's or a tablet's
// browser says, or the runner's mouse again.
void pointWithAFinger(bool finger)
{
    emscripten_run_script(finger ? "(function() { if (window.schoolmathOwnMatchMedia) return; "
                                   "var own = window.matchMedia; window.schoolmathOwnMatchMedia = own; "
                                   "window.matchMedia = function (query) { "
                                   "return /pointer:\\s*coarse/.test(query) ? {matches: true, media: query} "
                                   ": own.call(window, query); }; })()"
                                 : "(function() { if (!window.schoolmathOwnMatchMedia) return; "
                                   "window.matchMedia = window.schoolmathOwnMatchMedia; "
                                   "delete window.schoolmathOwnMatchMedia; })()");
}

// For one test: the page of that size, pointed at by a finger or a mouse,
// and the runner's again at its end.
struct PageOfSize {
    explicit PageOfSize(QSize page, bool finger = false)
    {
        pointWithAFinger(finger);
        resizePage(page);
    }
    ~PageOfSize()
    {
        pointWithAFinger(false);
        resizePage({});
    }
};

// Where a rectangle of Qt's screen stands on the page, in CSS pixels: the
// canvas as the browser draws it, scaled.
QRectF onPage(const QRect& rect)
{
    const QJsonArray box = pageValue(QStringLiteral(
        "(function() { var b = Element.prototype.getBoundingClientRect.call(Module.schoolmathPage.canvas()); "
        "return [b.left, b.top, b.width, b.height]; })()")).toArray();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double sx = box.at(2).toDouble() / screen.width();
    const double sy = box.at(3).toDouble() / screen.height();
    return {box.at(0).toDouble() + rect.x() * sx, box.at(1).toDouble() + rect.y() * sy, rect.width() * sx,
            rect.height() * sy};
}

QRectF pageRect()
{
    const QJsonArray room = pageValue(QStringLiteral(
        "(function() { var b = Module.qtContainerElements[0].getBoundingClientRect(); "
        "return [b.left, b.top, b.width, b.height]; })()")).toArray();
    return {room.at(0).toDouble(), room.at(1).toDouble(), room.at(2).toDouble(), room.at(3).toDouble()};
}

bool within(const QRectF& outer, const QRectF& inner)
{
    return inner.left() >= outer.left() - 0.5 && inner.top() >= outer.top() - 0.5
           && inner.right() <= outer.right() + 0.5 && inner.bottom() <= outer.bottom() + 0.5;
}

QString describe(const QRectF& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x(), 0, 'f', 1).arg(rect.y(), 0, 'f', 1)
        .arg(rect.width(), 0, 'f', 1).arg(rect.height(), 0, 'f', 1);
}

// The program's visible windows, minimised ones not, whose frames stand
// wholly on the page, in the registry's order; a frame partly on it fails.
QStringList windowsOnPage()
{
    QStringList on;
    const QRectF page = pageRect();
    for (const QString& name : programWindows()) {
        QWidget* form = window(name);
        if (!form || !form->isVisible() || isMinimised(name))
            continue;
        const QRectF frame = onPage(form->frameGeometry());
        if (within(page, frame))
            on << name;
        else if (frame.intersects(page))
            on << name + QStringLiteral(" partly at ") + describe(frame);
    }
    return on;
}

// The mirror's elements as a screen reader meets them: the ids of its
// dialogs, or the rectangles (CSS pixels) of one dialog's buttons and boxes,
// or the task bar's buttons' rectangles, names and descriptions.
QStringList mirroredDialogs()
{
    QStringList ids;
    for (const QJsonValue id : pageValue(QStringLiteral(
             "Module.schoolmathMirror.tree.windows.map(function (w) { return w.id; })")).toArray())
        ids << id.toString();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QList<QRectF> targetsOf(const QString& dialog)
{
    QList<QRectF> rects;
    const QJsonArray found = pageValue(QStringLiteral(
        "(function () { var m = Module.schoolmathMirror; var out = []; m.tree.windows.forEach(function (w) { "
        "if (w.id !== '%1') return; w.controls.forEach(function (c) { "
        "if (c.kind !== 'button' && c.kind !== 'textbox') return; "
        "var b = m.elements[c.id].getBoundingClientRect(); out.push([b.left, b.top, b.width, b.height]); }); }); "
        "return out; })()").arg(dialog)).toArray();
    for (const QJsonValue rect : found)
        rects << QRectF(rect[0].toDouble(), rect[1].toDouble(), rect[2].toDouble(), rect[3].toDouble());
    return rects;
}

struct SwitcherEntry {
    QRectF rect;
    QString told;  // its name and description
};

QList<SwitcherEntry> switcherEntries()
{
    QList<SwitcherEntry> entries;
    const QJsonArray found = pageValue(QStringLiteral(
        "(function () { var m = Module.schoolmathMirror; var bar = m.tree.taskBar; "
        "return bar ? bar.buttons.map(function (button) { var e = m.elements[button.id]; "
        "var b = e.getBoundingClientRect(); return [b.left, b.top, b.width, b.height, e.textContent, "
        "e.getAttribute('aria-description') || '']; }) : []; })()")).toArray();
    for (const QJsonValue entry : found)
        entries.append({QRectF(entry[0].toDouble(), entry[1].toDouble(), entry[2].toDouble(), entry[3].toDouble()),
                        entry[4].toString() + QStringLiteral(" / ") + entry[5].toString()});
    return entries;
}

// A target is large enough at 24 x 24 CSS pixels, or where a circle of 24 px
// around its centre meets no other target and no other small one's circle.
QStringList tooSmallTargets(const QList<QRectF>& targets)
{
    const double least = 24;
    const auto small = [least](const QRectF& rect) { return rect.width() < least - 0.01 || rect.height() < least - 0.01; };
    const auto circleMeets = [least](QPointF centre, const QRectF& rect) {
        const double dx = std::max({rect.left() - centre.x(), 0.0, centre.x() - rect.right()});
        const double dy = std::max({rect.top() - centre.y(), 0.0, centre.y() - rect.bottom()});
        return std::hypot(dx, dy) < least / 2;
    };
    QStringList faults;
    for (int i = 0; i < targets.size(); ++i) {
        if (!small(targets[i]))
            continue;
        for (int j = 0; j < targets.size(); ++j) {
            if (i == j)
                continue;
            const bool meets = circleMeets(targets[i].center(), targets[j])
                               || (small(targets[j])
                                   && QLineF(targets[i].center(), targets[j].center()).length() < least);
            if (meets) {
                faults << describe(targets[i]) + QStringLiteral(" beside ") + describe(targets[j]);
                break;
            }
        }
    }
    return faults;
}

// The canvas's render size against the page's device pixels (where the
// desktop is drawn smaller on a screen of ratio 1, its own pixels: Qt draws
// nothing below a ratio of 1).
QString canvasBeyondThePage()
{
    const QJsonArray sizes = pageValue(QStringLiteral(
        "(function() { var c = Module.schoolmathPage.canvas(); "
        "var r = Math.max(devicePixelRatio, 1 / c.schoolmathScale); "
        "var b = Module.qtContainerElements[0].getBoundingClientRect(); "
        "return [c.width, c.height, Math.ceil(b.width * r) + 1, Math.ceil(b.height * r) + 1]; })()")).toArray();
    if (sizes[0].toDouble() <= sizes[2].toDouble() && sizes[1].toDouble() <= sizes[3].toDouble())
        return {};
    return QStringLiteral("canvas %1x%2, page %3x%4").arg(sizes[0].toDouble()).arg(sizes[1].toDouble())
        .arg(sizes[2].toDouble()).arg(sizes[3].toDouble());
}

browser::BrowserDesktop* desktop()
{
    return shell::Registry::instance().findChild<browser::BrowserDesktop*>();
}

// The scale the page draws a window at: its frame on the page against its own.
double drawnScale(const QString& name)
{
    QWidget* form = window(name);
    return onPage(form->frameGeometry()).width() / form->frameGeometry().width();
}

const QSize phone(412, 915);
const QSize smallPhone(360, 640);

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
    void desktopPagesWithAMouse_data();
    void desktopPagesWithAMouse();
    void smallPageDrawsTheWindowInUse_data();
    void smallPageDrawsTheWindowInUse();
    void switcherEntriesToldApart_data();
    void switcherEntriesToldApart();
    void smallPageNavigation_data();
    void smallPageNavigation();
    void turnLosesNothing_data();
    void turnLosesNothing();
    void noticeOutlivesATurn_data();
    void noticeOutlivesATurn();
    void tapLandsOnTheControl_data();
    void tapLandsOnTheControl();
    void keyboardLeavesTheBoxInSight();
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
    // A window of the program closed by its close box is unloaded, and
    // destroyed by the time the tap has settled: it is watched through a
    // guard, as it may no longer exist.
    const QPointer<QWidget> closed(shown);
    tap(titleButtonCentre(*handle, 0));
    QTRY_VERIFY(!closed || !closed->isVisible());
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

void BrowserDesktopTest::desktopPagesWithAMouse_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<bool>("finger");
    QTest::addColumn<double>("scale");
    QTest::newRow("1280x1024: 1:1") << QSize(1280, 1024) << false << 1.0;
    QTest::newRow("1366x768: 1:1") << QSize(1366, 768) << false << 1.0;
    // Smaller with a mouse: the whole desktop, scaled to the page.
    QTest::newRow("1024x768: scaled") << QSize(1024, 768) << false << 1024.0 / 1259;
    QTest::newRow("800x600: scaled") << QSize(800, 600) << false << 800.0 / 1259;
    // A Chromebook in tablet mode holds the desktop at its own size.
    QTest::newRow("1280x800 with a finger: 1:1") << QSize(1280, 800) << true << 1.0;
}

// With a mouse the page shows the whole desktop, every window at its place,
// at 1:1 where it holds it; and the canvas renders no more pixels than the
// page shows.
void BrowserDesktopTest::desktopPagesWithAMouse()
{
    QFETCH(QSize, page);
    QFETCH(bool, finger);
    QFETCH(double, scale);
    PageOfSize size(page, finger);
    System system;
    system.start();
    act(ok);
    QTest::qWait(100);
    QCOMPARE(windowsOnPage().join(QLatin1Char(' ')), (QStringList{win.main, win.clock}.join(QLatin1Char(' '))));
    for (const QString& name : {win.main, win.clock}) {
        QCOMPARE(window(name)->geometry(), pixels(storedDescription(name)));
        QVERIFY2(qAbs(drawnScale(name) - scale) < 0.01, qPrintable(QString::number(drawnScale(name))));
    }
    QCOMPARE(mirroredDialogs().join(QLatin1Char(' ')), (QStringList{win.main, win.clock}.join(QLatin1Char(' '))));
    QCOMPARE(canvasBeyondThePage(), QString());
}

void BrowserDesktopTest::smallPageDrawsTheWindowInUse_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("inUse");
    QTest::addColumn<double>("scale");  // expected, to 0.03
    QTest::addColumn<bool>("clock");
    QTest::addColumn<bool>("finger");
    const QStringList calculator{ok, click(win.main, "Command3")};
    // The start prompt's frame is 373 px wide, the main page's 196 x 402,
    // the calculator's 289 x 232 and the clock's 150 x 63; the switcher's
    // two lines take 45 px of the desktop's below them (at least 44 CSS
    // px). The start prompt fills the width; the main page, the clock above
    // it, the height left above the switcher: 915 / (402 + 4 + 63 + 45).
    QTest::newRow("412x915: start prompt") << phone << QStringList{} << win.prompt << 412.0 / 373 << false << false;
    QTest::newRow("412x915: main page") << phone << QStringList{ok} << win.main << 915.0 / 514 << true << false;
    QTest::newRow("412x915: calculator") << phone << calculator << win.calc << 412.0 / 289 << true << false;
    QTest::newRow("360x640: start prompt") << smallPhone << QStringList{} << win.prompt << 360.0 / 373 << false << false;
    QTest::newRow("360x640: main page") << smallPhone << QStringList{ok} << win.main << 640.0 / 514 << true << false;
    QTest::newRow("360x640: calculator") << smallPhone << calculator << win.calc << 360.0 / 289 << true << false;
    // Turned, and a tablet, pointed at by a finger: the height above the
    // switcher, the clock beside.
    QTest::newRow("915x412 finger: calculator") << phone.transposed() << calculator << win.calc << 412.0 / (232 + 45) << true << true;
    QTest::newRow("640x360 finger: main page") << smallPhone.transposed() << QStringList{ok} << win.main << 360.0 / (402 + 45) << true << true;
    QTest::newRow("768x1024 finger: main page") << QSize(768, 1024) << QStringList{ok} << win.main << 1024.0 / 514 << true << true;
}

// On a phone's page the window in use is drawn alone, centred, filling the
// page's width or the height above the switcher, at least at its desktop
// size where the page is 375 x 450 or larger; its controls are targets a
// finger hits; the clock stays in sight beside it with its close box; a
// screen reader meets what is drawn; the canvas renders the page's pixels.
void BrowserDesktopTest::smallPageDrawsTheWindowInUse()
{
    QFETCH(QSize, page);
    QFETCH(QStringList, steps);
    QFETCH(QString, inUse);
    QFETCH(double, scale);
    QFETCH(bool, clock);
    QFETCH(bool, finger);
    PageOfSize size(page, finger);
    System system;
    system.start();
    QTRY_VERIFY(!activeWindow().isEmpty());
    for (const QString& step : steps)
        act(step);
    QTest::qWait(150);

    const QStringList drawn = clock ? QStringList{inUse, win.clock} : QStringList{inUse};
    QStringList expected = drawn;
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return programWindows().indexOf(a) < programWindows().indexOf(b); });
    QCOMPARE(windowsOnPage().join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
    QStringList sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(mirroredDialogs().join(QLatin1Char(' ')), sorted.join(QLatin1Char(' ')));

    const QRectF shown = onPage(window(inUse)->frameGeometry());
    const QRectF room = pageRect();
    QVERIFY2(qAbs(shown.center().x() - room.center().x()) <= 1, qPrintable(describe(shown)));
    QVERIFY2(qAbs(drawnScale(inUse) - scale) < 0.03, qPrintable(QString::number(drawnScale(inUse))));
    if (page.width() >= 375 && page.height() >= 450)
        QVERIFY(drawnScale(inUse) >= 1);
    const QRectF bar = onPage(taskBar()->geometry());
    QVERIFY2(shown.width() >= room.width() - 2 || bar.top() - shown.bottom() <= 2,
             qPrintable(describe(shown) + QStringLiteral(" above the bar at ") + describe(bar)));
    QVERIFY(shown.bottom() <= bar.top() + 0.5);

    const QList<QRectF> targets = targetsOf(inUse);
    QVERIFY(!targets.isEmpty());
    QCOMPARE(tooSmallTargets(targets), QStringList());

    if (clock) {
        const QRectF clockFrame = onPage(window(win.clock)->frameGeometry());
        QVERIFY2(!clockFrame.intersects(shown), qPrintable(describe(clockFrame) + QStringLiteral(" over ") + describe(shown)));
        // Its title bar, close box and all, on the page, at the scale of the
        // window in use, not below its own size where that is 1 or more.
        QVERIFY(within(room, clockFrame));
        QVERIFY(clockFrame.width()
                >= window(win.clock)->frameGeometry().width() * std::min(1.0, drawnScale(inUse)) - 0.5);
    }
    QCOMPARE(canvasBeyondThePage(), QString());
}

void BrowserDesktopTest::switcherEntriesToldApart_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QStringList>("shown");  // two windows of one caption
    const QStringList form2{names::quadratic, names::figureChooser};
    const QStringList form5{win.prompt, win.farewell};
    QTest::newRow("412x915: two Form2") << phone << form2;
    QTest::newRow("360x640: two Form5") << smallPhone << form5;
    QTest::newRow("915x412 with a finger: two Form2") << phone.transposed() << form2;
}

// The quadratic window and the figure chooser are both «Form2», the start
// prompt and the farewell window both «Form5»: their switcher entries say
// which is which, and each is tall enough for a finger.
void BrowserDesktopTest::switcherEntriesToldApart()
{
    QFETCH(QSize, page);
    QFETCH(QStringList, shown);
    PageOfSize size(page, page.width() > page.height());
    System system;
    for (const QString& name : shown)
        system.registry().show(name);
    settle();
    QTest::qWait(150);
    QCOMPARE(window(shown[0])->windowTitle(), window(shown[1])->windowTitle());
    const QList<SwitcherEntry> entries = switcherEntries();
    QCOMPARE(entries.size(), 2);
    for (const SwitcherEntry& entry : entries)
        QVERIFY2(entry.rect.height() >= 44 - 0.01, qPrintable(entry.told + QLatin1Char(' ') + describe(entry.rect)));
    QVERIFY2(entries[0].told != entries[1].told, qPrintable(entries[0].told));
    // As drawn: beneath the caption, the window's first words.
    const QList<browser::TaskBar::Button> buttons = taskBar()->buttons();
    QCOMPARE(buttons.size(), 2);
    QVERIFY(!buttons[0].detail.isEmpty() && buttons[0].detail != buttons[1].detail);
}

void BrowserDesktopTest::smallPageNavigation_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("drawn");      // in the registry's order
    QTest::addColumn<QStringList>("minimised");
    const QStringList minimised{ok, click(win.main, "Command3"), click(win.calc, "Forrm2")};
    const QString hub = names::helpHub;
    const QString help = names::quadraticHelp;
    QTest::newRow("На главную minimises the calculator") << minimised << QStringList{win.main, win.clock}
                                                         << QStringList{win.calc};
    QTest::newRow("Калькулятор leaves it minimised: the clock alone")
        << (minimised + QStringList{click(win.main, "Command3")}) << QStringList{win.clock} << QStringList{win.calc};
    QTest::newRow("the switcher restores it")
        << (minimised + QStringList{click(win.main, "Command3"), barClick(win.calc)})
        << QStringList{win.calc, win.clock} << QStringList{};
    QTest::newRow("the switcher restores it over the main page") << (minimised + QStringList{barClick(win.calc)})
                                                                 << QStringList{win.calc, win.clock} << QStringList{};
    QTest::newRow("the help beside the hub") << QStringList{ok, click(win.main, "Help"), click(hub, "Help1")}
                                             << QStringList{hub, help, win.clock} << QStringList{};
    QTest::newRow("the help closed: the hub")
        << QStringList{ok, click(win.main, "Help"), click(hub, "Help1"), closeStep(help)}
        << QStringList{hub, win.clock} << QStringList{};
    QTest::newRow("the farewell gone: the clock alone")
        << QStringList{ok, click(win.main, "Command5"), click(win.farewell, "Label2")} << QStringList{win.clock}
        << QStringList{};
    QTest::newRow("the clock closed: the main page alone") << QStringList{ok, closeStep(win.clock)}
                                                           << QStringList{win.main} << QStringList{};
}

// The program's rules choose what is shown and minimised; the phone's page
// draws the window in use, the one that hid handing over to the one before.
void BrowserDesktopTest::smallPageNavigation()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, drawn);
    QFETCH(QStringList, minimised);
    PageOfSize size(phone);
    System system;
    system.start();
    QTRY_VERIFY(!activeWindow().isEmpty());
    for (const QString& step : steps)
        act(step);
    QTest::qWait(150);
    QCOMPARE(windowsOnPage().join(QLatin1Char(' ')), drawn.join(QLatin1Char(' ')));
    QStringList shownMinimised;
    for (const QString& name : programWindows())
        if (window(name) && window(name)->isVisible() && isMinimised(name))
            shownMinimised << name;
    QCOMPARE(shownMinimised, minimised);
    // The active window is one drawn.
    QVERIFY2(drawn.contains(activeWindow()), qPrintable(activeWindow()));
}

void BrowserDesktopTest::turnLosesNothing_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<QStringList>("drawnAfter");
    QTest::newRow("phone turned") << phone << phone.transposed() << QStringList{win.calc, win.clock};
    QTest::newRow("small phone turned") << smallPhone << smallPhone.transposed() << QStringList{win.calc, win.clock};
    QTest::newRow("phone to desktop") << phone << QSize(1280, 1024) << QStringList{win.calc, win.clock};
    QTest::newRow("desktop to phone") << QSize(1280, 1024) << phone << QStringList{win.calc, win.clock};
}

// Typed text, the result, the window in use and a minimised window stay
// through a turn or a resize; on the desktop every window is back at its place.
void BrowserDesktopTest::turnLosesNothing()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(QStringList, drawnAfter);
    PageOfSize size(from);
    System system;
    system.start();
    act(ok);
    act(click(win.main, "Command3"));
    typeInto(control(win.calc, QStringLiteral("A")), QStringLiteral("7"));
    typeInto(control(win.calc, QStringLiteral("B")), QStringLiteral("2"));
    act(click(win.calc, "cmdP"));
    const QStringList boxes{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const QStringList before = texts(win.calc, boxes);
    QCOMPARE(before.last(), QStringLiteral("C=9"));

    resizePage(to);
    QCOMPARE(texts(win.calc, boxes), before);
    QCOMPARE(windowsOnPage().join(QLatin1Char(' ')), drawnAfter.join(QLatin1Char(' ')));
    QCOMPARE(activeWindow(), win.calc);
    QCOMPARE(canvasBeyondThePage(), QString());
    if (!desktop()->compact())
        for (const QString& name : drawnAfter)
            QCOMPARE(window(name)->geometry(), pixels(storedDescription(name)));

    // Minimised, turned back: still minimised, the main page in use.
    act(click(win.calc, "Forrm2"));
    resizePage(from);
    QVERIFY(isMinimised(win.calc));
    QCOMPARE(windowsOnPage().join(QLatin1Char(' ')), (QStringList{win.main, win.clock}.join(QLatin1Char(' '))));
    act(barClick(win.calc));
    QTest::qWait(150);
    QCOMPARE(texts(win.calc, boxes), before);
    // On the desktop the main page stands beside it.
    const QStringList drawnBack = desktop()->compact() ? drawnAfter : QStringList{win.main, win.calc, win.clock};
    QCOMPARE(windowsOnPage().join(QLatin1Char(' ')), drawnBack.join(QLatin1Char(' ')));
}

void BrowserDesktopTest::noticeOutlivesATurn_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<bool>("finger");
    QTest::newRow("412x915, turned and back") << phone << false;
    // Shown on a phone held sideways, where it is not wrapped, then turned
    // upright: it is wrapped again for the narrow page.
    QTest::newRow("640x360 with a finger, turned and back") << QSize(640, 360) << true;
}

// A fault's notice stands beside its box, on the page, and stays when the
// page is turned, wrapped and placed for the room it has then.
void BrowserDesktopTest::noticeOutlivesATurn()
{
    QFETCH(QSize, page);
    QFETCH(bool, finger);
    PageOfSize size(page, finger);
    System system;
    system.start();
    act(ok);
    act(click(win.main, "Command3"));
    // A letter in the first box, a number in the second: the notice is the first's.
    QWidget* a = control(win.calc, QStringLiteral("A"));
    typeInto(control(win.calc, QStringLiteral("B")), QStringLiteral("2"));
    typeInto(a, QStringLiteral("x"));
    act(click(win.calc, "cmdP"));
    QVERIFY(shownNotice(win.calc));
    for (const QSize turned : {page.transposed(), page}) {
        resizePage(turned);
        QLabel* notice = shownNotice(win.calc);
        QVERIFY(notice);
        const QRectF drawn = onPage(QRect(notice->mapToGlobal(QPoint(0, 0)), notice->size()));
        const QRectF box = onPage(QRect(a->mapToGlobal(QPoint(0, 0)), a->size()));
        QVERIFY2(within(pageRect(), drawn), qPrintable(describe(drawn) + QStringLiteral(" on the page ")
                                                       + describe(pageRect())));
        // Beside its box: touching it or a few pixels away.
        QVERIFY2(drawn.adjusted(-8, -8, 8, 8).intersects(box), qPrintable(describe(drawn) + QLatin1Char(' ') + describe(box)));
    }
}

void BrowserDesktopTest::tapLandsOnTheControl_data()
{
    QTest::addColumn<QSize>("page");
    QTest::newRow("412x915") << phone;
    QTest::newRow("915x412") << phone.transposed();
    QTest::newRow("1280x1024") << QSize(1280, 1024);
}

// A finger's tap at the centre of Ok as the page shows it (the mirror's
// element over it) presses Ok: Qt's pointer positions follow the scaling.
// (The id of the mouse, which the browser keeps active, so that Qt may
// capture it: a made-up touch has no pointer the browser knows.)
void BrowserDesktopTest::tapLandsOnTheControl()
{
    QFETCH(QSize, page);
    PageOfSize size(page);
    System system;
    system.start();
    QTRY_VERIFY(!activeWindow().isEmpty());
    QTest::qWait(150);
    const QList<QRectF> targets = targetsOf(win.prompt);
    QRectF okOnPage;
    const QRectF okDrawn = onPage(QRect(control(win.prompt, QStringLiteral("Command1"))->mapToGlobal(QPoint(0, 0)),
                                        control(win.prompt, QStringLiteral("Command1"))->size()));
    for (const QRectF& target : targets)
        if (target.intersects(okDrawn))
            okOnPage = target;
    QVERIFY2(okOnPage.isValid(), qPrintable(describe(okDrawn)));
    emscripten_run_script(qPrintable(QStringLiteral(
        "(function() { var c = Module.schoolmathPage.canvas(); "
        "['pointerdown', 'pointerup'].forEach(function (type) { c.dispatchEvent(new PointerEvent(type, "
        "{bubbles: true, cancelable: true, pointerId: 1, pointerType: 'touch', isPrimary: true, "
        "clientX: %1, clientY: %2, button: 0, buttons: type === 'pointerup' ? 0 : 1})); }); })()")
                                         .arg(okOnPage.center().x()).arg(okOnPage.center().y())));
    QTRY_VERIFY(window(win.main) && window(win.main)->isVisible());
}

// An on-screen keyboard over the lower part of the page (the visual
// viewport made lower, as a phone's browser makes it): the box being typed
// stands above it, and the page comes down again when it goes.
void BrowserDesktopTest::keyboardLeavesTheBoxInSight()
{
    PageOfSize size(phone);
    System system;
    system.start();
    act(ok);
    act(click(win.main, "Command3"));
    QWidget* box = control(win.calc, QStringLiteral("C"));
    box->setFocus(Qt::OtherFocusReason);
    settle();
    QTest::qWait(100);
    const auto boxOnPage = [box] { return onPage(QRect(box->mapToGlobal(QPoint(0, 0)), box->size())); };
    const QRectF before = boxOnPage();
    const int keyboardTop = int(before.top()) - 40;  // the keyboard covers the box
    QVERIFY(keyboardTop > 100);
    const auto keyboard = [](int visibleHeight) {
        emscripten_run_script(qPrintable(
            visibleHeight > 0
                ? QStringLiteral("Object.defineProperty(visualViewport, 'height', {value: %1, configurable: true}); "
                                 "visualViewport.dispatchEvent(new Event('resize'));").arg(visibleHeight)
                : QStringLiteral("delete visualViewport.height; visualViewport.dispatchEvent(new Event('resize'));")));
        QTest::qWait(100);
    };
    const QPoint inQt = box->mapToGlobal(QPoint(0, 0));
    keyboard(keyboardTop);
    const QRectF lifted = boxOnPage();
    // The lift is the page's alone: Qt's places, and so its taps, stay.
    const QPoint liftedInQt = box->mapToGlobal(QPoint(0, 0));
    keyboard(0);
    const QRectF after = boxOnPage();
    QVERIFY2(lifted.bottom() <= keyboardTop && lifted.top() >= 0,
             qPrintable(describe(lifted) + QStringLiteral(" over a keyboard from %1").arg(keyboardTop)));
    QVERIFY2(qAbs(after.top() - before.top()) < 0.5, qPrintable(describe(after) + QLatin1Char(' ') + describe(before)));
    QCOMPARE(liftedInQt, inQt);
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
