// SPDX-License-Identifier: GPL-3.0-or-later
// The window registry driven through the real widgets: each window's
// lifecycle (Show, Hide, Unload, a reload) and the end of the system.
#include "system_fixture.h"

#include "shell/form.h"

#include <QCloseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

using namespace testing;

namespace {

// The tests act on system.registry(), while LoadRecorder and closeWindow reach the registry
// through this accessor; both have to yield the same object, or the recorder would listen to a
// registry no test drives.
shell::Registry& registry()
{
    return shell::Registry::instance();
}

// Every Load of every window, as "name:hidden" or "name:visible" by the
// window's visibility when Load was raised.
class LoadRecorder {
public:
    // Listens in two stages: loadedWindow announces a new form, and the lambda then hooks that
    // form's own Load. This needs loadedWindow to be emitted before Load is raised, with
    // loaded(name) already returning the form. Construct the recorder before the operation under
    // test, since earlier loads are not picked up.
    LoadRecorder()
    {
        connection_ = QObject::connect(&registry(), &shell::Registry::loadedWindow, [this](const QString& name) {
            shell::Form* form = registry().loaded(name);
            // The form is also the context object, so this connection goes with the form; a
            // reloaded window is a new form and gets its own.
            QObject::connect(form, &shell::Form::Load, form, [this, form, name] {
                loads << name + (form->isVisible() ? QStringLiteral(":visible") : QStringLiteral(":hidden"));
            });
        });
    }
    // The registry connection was made without a context object, so nothing else ends it with the
    // recorder; left in place, a later load would run the lambda on a destroyed recorder.
    ~LoadRecorder() { QObject::disconnect(connection_); }
    QStringList loads;

private:
    QMetaObject::Connection connection_;
};

// The buttons and enabled text boxes of a stored window in tab order.

enum class CloseBy { UnloadOperation, WidgetClose, CloseEvent, WindowClose };

// Four routes that must all end in the same unload. On a missing window QVERIFY2 records the
// failure but returns only from this helper, so the calling test carries on to its own checks.
void closeWindow(const QString& name, CloseBy how)
{
    QWidget* top = window(name);
    QVERIFY2(top, qPrintable(name));
    switch (how) {
    case CloseBy::UnloadOperation:
        registry().unload(name);
        break;
    case CloseBy::WidgetClose:
        top->close();
        break;
    case CloseBy::CloseEvent: {
        // A bare event reaches only the close handler. QWidget::close() would also hide the widget
        // once the event is accepted, so here the handler alone has to bring about the unload.
        // sendEvent is synchronous, so an event on the stack is enough.
        QCloseEvent event;
        QCoreApplication::sendEvent(top, &event);
        break;
    }
    case CloseBy::WindowClose:
        // Called for its side effect: windowHandle() may be null until the native window has been
        // created.
        top->winId();
        top->windowHandle()->close();
        break;
    }
}

}  // namespace

// Lets CloseBy pass through the QVariant behind addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(CloseBy)

class RegistryTest : public QObject {
    Q_OBJECT

private slots:

    // The registry's lifecycle.
    void showLoadsOnce_data();
    // Runs once for each row of the _data slot above. Qt Test pairs the two by name, so rename
    // them together.
    void showLoadsOnce();
    void hideLoadsHidden_data();
    void hideLoadsHidden();
    void showLeavesMinimised_data();
    void showLeavesMinimised();
    void unloadDestroys_data();
    void unloadDestroys();
    void reloadComesBackAsStored_data();
    void reloadComesBackAsStored();
    void unloadOfUnloadedDoesNothing();

    // The end of the system.
    void endOfSystem_data();
    void endOfSystem();
};

// ---- lifecycle

void RegistryTest::showLoadsOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quadratic window") << names::quadratic;
    QTest::newRow("clock, whose Load has a handler") << names::clock;
    QTest::newRow("help window at the default place") << names::quadraticHelp;
}

void RegistryTest::showLoadsOnce()
{
    QFETCH(QString, name);
    System system;
    system.setTimeOfDay(QTime(10, 20, 30));
    LoadRecorder recorder;

    system.registry().show(name);
    settle();
    // One entry ending in ":hidden" means that Load ran before the window came on screen, although
    // the window is visible by now.
    QCOMPARE(recorder.loads, QStringList{name + QStringLiteral(":hidden")});
    QVERIFY(isVisible(name));
    QPointer<QWidget> first = window(name);
    // Moves the window off its loaded position, so that a second Show which placed it anew would
    // change the geometry compared below.
    first->move(5, 6);  // as the user may have moved it
    settle();
    const QRect place = first->geometry();
    const QString caption = first->windowTitle();

    system.registry().show(name);
    settle();
    QCOMPARE(recorder.loads.size(), 1);
    QCOMPARE(windows(name).size(), 1);
    // Keep this ahead of the geometry check: had the second Show replaced and deleted the window,
    // first would be null, and the test stops here instead of dereferencing it.
    QCOMPARE(window(name), first.data());
    QCOMPARE(first->geometry(), place);
    QCOMPARE(first->windowTitle(), caption);
    QVERIFY(isVisible(name));
}

void RegistryTest::hideLoadsHidden_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");  // null: Hide, else Set caption
    QTest::newRow("Hide: the clock's timer runs") << names::clock << QString();
    QTest::newRow("Hide: quadratic window") << names::quadratic << QString();
    QTest::newRow("Set caption: quadratic window") << names::quadratic << "Новое";
    // The clock's Load writes its own caption; the operation comes after it.
    QTest::newRow("Set caption: clock, after its Load") << names::clock << "Новое";
}

void RegistryTest::hideLoadsHidden()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    System system;
    system.setTimeOfDay(QTime(9, 5, 7));
    LoadRecorder recorder;

    // Tests for null, not for empty: an empty but non-null caption would take the Set caption
    // branch. Either call is the first to touch the window, so it has to cause the load itself.
    if (caption.isNull())
        system.registry().hide(name);
    else
        system.registry().setCaption(name, caption);
    settle();
    if (!caption.isNull())
        QCOMPARE(window(name)->windowTitle(), caption);
    QCOMPARE(recorder.loads, QStringList{name + QStringLiteral(":hidden")});
    QVERIFY(isLoaded(name));
    QVERIFY(!isVisible(name));
    // The timer must run although the window was not shown. For 9:05:07 the labels read "09", "05"
    // and "07", zero-padded, with the hour in Label3 and the seconds in Label1.
    if (name == names::clock) {
        auto* timer = control<QTimer>(name, QStringLiteral("Timer1"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(text(name, QStringLiteral("Label3")), QStringLiteral("09"));
        QCOMPARE(text(name, QStringLiteral("Label2")), QStringLiteral("05"));
        QCOMPARE(text(name, QStringLiteral("Label1")), QStringLiteral("07"));
    }
}

void RegistryTest::showLeavesMinimised_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("operations");
    QTest::newRow("minimised while shown") << names::quadratic << QStringList{"show", "minimise", "show"};
    QTest::newRow("minimised before it was loaded") << names::quadratic << QStringList{"minimise", "show"};
    QTest::newRow("minimised, hidden, shown again") << names::quadratic
        << QStringList{"show", "minimise", "hide", "show"};
    QTest::newRow("window with min/max buttons") << names::startPrompt
        << QStringList{"show", "minimise", "show", "show"};
}

void RegistryTest::showLeavesMinimised()
{
    QFETCH(QString, name);
    QFETCH(QStringList, operations);
    System system;
    LoadRecorder recorder;
    for (const QString& operation : operations) {
        // Whatever is neither "show" nor "hide" runs as minimise, so a misspelt operation in the
        // table would not be reported.
        if (operation == QLatin1String("show"))
            system.registry().show(name);
        else if (operation == QLatin1String("hide"))
            system.registry().hide(name);
        else
            system.registry().minimise(name);
        settle();
    }
    // Both hold at once, because Qt counts a minimised window as visible.
    QVERIFY(isVisible(name));
    QVERIFY(isMinimised(name));
    // Holds whichever operation loads the window: for "minimise", "show" the pair together may
    // raise Load only once.
    QCOMPARE(recorder.loads.size(), 1);
}

void RegistryTest::unloadDestroys_data()
{
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("Unload operation") << CloseBy::UnloadOperation;
    QTest::newRow("close box (QWidget::close)") << CloseBy::WidgetClose;
    QTest::newRow("close box (QCloseEvent)") << CloseBy::CloseEvent;
    QTest::newRow("close box (QWindow::close)") << CloseBy::WindowClose;
}

void RegistryTest::unloadDestroys()
{
    QFETCH(CloseBy, how);
    System system;
    system.start();
    system.registry().show(names::clock);
    settle();

    // QPointers turn null when their object is destroyed, which lets the checks below tell a
    // deleted window from one that is merely hidden.
    QPointer<QWidget> form = window(names::clock);
    QPointer<QTimer> timer = control<QTimer>(names::clock, QStringLiteral("Timer1"));
    QPointer<QWidget> label = control(names::clock, QStringLiteral("Label1"));
    QVERIFY(form && timer && label);
    QVERIFY(timer->isActive());

    closeWindow(names::clock, how);
    // Checked before events are processed: the registry has to forget the window at once, while
    // the objects themselves may live until settle(). A timer that still exists in between must
    // already be stopped.
    QVERIFY(!system.registry().loaded(names::clock));
    QVERIFY(!isLoaded(names::clock));
    if (timer)
        QVERIFY2(!timer->isActive(), "the timer ticks on in an unloaded window");
    settle();
    QVERIFY(form.isNull());
    QVERIFY(timer.isNull());
    QVERIFY(label.isNull());
    // Also covers hidden and parentless widgets, so a second copy of the window under that name
    // would be found.
    for (QWidget* widget : QApplication::allWidgets())
        QVERIFY2(widget->objectName() != names::clock, "a widget of the unloaded window's name remains");
    QVERIFY(isVisible(names::startPrompt));
}

void RegistryTest::reloadComesBackAsStored_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("box");
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("quadratic window, QWidget::close") << names::quadratic << "A" << CloseBy::WidgetClose;
    QTest::newRow("quadratic window, QCloseEvent") << names::quadratic << "Resh" << CloseBy::CloseEvent;
    QTest::newRow("farewell window, QWindow::close") << names::farewell << "Text1" << CloseBy::WindowClose;
    QTest::newRow("calculator, Unload") << names::calculator << "C" << CloseBy::UnloadOperation;
}

void RegistryTest::reloadComesBackAsStored()
{
    QFETCH(QString, name);
    QFETCH(QString, box);
    QFETCH(CloseBy, how);
    System system;
    system.start();
    // Created after start(), so the loads of start-up stay out of the list.
    LoadRecorder recorder;
    system.registry().show(name);
    settle();
    const QRect stored = pixels(storedDescription(name));

    // Text, position and caption are all changed, so that each comparison after the reload would
    // show state carried over from the old window.
    typeInto(control(name, box), QStringLiteral("42"));
    QCOMPARE(text(name, box), QStringLiteral("42"));
    window(name)->move(3, 4);
    system.registry().setCaption(name, QStringLiteral("другое"));
    settle();

    closeWindow(name, how);
    settle();
    QVERIFY(!isLoaded(name));

    system.registry().show(name);
    settle();
    // Two entries show that the second Show went through a fresh Load. The extra parentheses keep
    // the preprocessor from splitting the braced list at its comma.
    QCOMPARE(recorder.loads, (QStringList{name + ":hidden", name + ":hidden"}));
    QCOMPARE(windows(name).size(), 1);
    QCOMPARE(text(name, box), storedText(name, box));
    QCOMPARE(window(name)->geometry(), stored);
    QCOMPARE(window(name)->windowTitle(), storedDescription(name).value(QLatin1String("caption")).toString());
}

void RegistryTest::unloadOfUnloadedDoesNothing()
{
    System system;
    system.start();
    // The spies start after start(), so they count only what the two unload calls cause; loading
    // the window just to unload it would show up here.
    QSignalSpy loads(&system.registry(), &shell::Registry::loadedWindow);
    QSignalSpy unloads(&system.registry(), &shell::Registry::unloadedWindow);

    system.registry().unload(names::quadratic);
    system.registry().unload(names::quadratic);
    settle();
    QCOMPARE(loads.size(), 0);
    QCOMPARE(unloads.size(), 0);
    QVERIFY(!isLoaded(names::quadratic));
    QVERIFY(isVisible(names::startPrompt));
    QVERIFY(!system.ended());
}

// ---- end of the system

void RegistryTest::endOfSystem_data()
{
    // Steps: "window/control" clicks it (at x/y when given), "close:window"
    // closes the window by its close box.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("ended");
    const QString ok = QStringLiteral("startPrompt/Command1");
    const QString background = QStringLiteral("farewell/Label2/10/5");
    QTest::newRow("start prompt shown") << QStringList{} << false;
    QTest::newRow("Cancel") << QStringList{"startPrompt/Command2"} << true;
    QTest::newRow("prompt closed before Ok") << QStringList{"close:startPrompt"} << true;
    QTest::newRow("Ok") << QStringList{ok} << false;
    QTest::newRow("Exit") << QStringList{ok, "mainPage/Command6"} << false;
    QTest::newRow("Exit, then the farewell background") << QStringList{ok, "mainPage/Command6", background} << true;
    // The same farewell click ends the system after Command6 but not after Command5, where the
    // clock is still on screen; the next row closes the clock and the end follows.
    QTest::newRow("rest, then the farewell background: the clock stays")
        << QStringList{ok, "mainPage/Command5", background} << false;
    QTest::newRow("rest, farewell background, clock closed")
        << QStringList{ok, "mainPage/Command5", background, "close:clock"} << true;
    QTest::newRow("every visible window closed after Ok")
        << QStringList{ok, "close:mainPage", "close:clock"} << true;
    // With the main page and the clock closed, only the minimised calculator is left to keep the
    // system running; the last row closes that too.
    const QStringList calculatorMinimised{ok, "mainPage/Command3", "calculator/Forrm2", "close:mainPage", "close:clock"};
    QTest::newRow("a minimised window counts as visible") << calculatorMinimised << false;
    QTest::newRow("the minimised window closed too") << (calculatorMinimised + QStringList{"close:calculator"}) << true;
}

void RegistryTest::endOfSystem()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, ended);
    System system;
    system.start();
    for (const QString& step : namedAll(steps)) {
        // Checked before every step, so only the last one may end the system, and a premature end
        // is reported with the step that could not run.
        QVERIFY2(!system.ended(), qPrintable(QStringLiteral("ended before %1").arg(step)));
        if (step.startsWith(QLatin1String("close:"))) {
            // mid(6) drops the six characters of "close:", so "close:clock" gives "clock".
            window(step.mid(6))->close();
            settle();
            continue;
        }
        const auto parts = step.split(QLatin1Char('/'));
        QWidget* target = control(parts[0], parts[1]);
        QVERIFY2(target && target->isVisible(), qPrintable(step));
        // "farewell/Label2/10/5" splits into four parts and clicks at (10, 5); a two-part step
        // passes (-1, -1), meaning no position was given. A step with an x must also have a y,
        // since parts[3] is read without a check of its own.
        click(target, parts.size() > 2 ? QPoint(parts[2].toInt(), parts[3].toInt()) : QPoint(-1, -1));
    }
    settle();
    QCOMPARE(system.ended(), ended);
    // Several windows may close on the way to the end, yet it may be signalled only once.
    if (ended)
        QCOMPARE(system.endCount(), 1);
}

// The test class is declared in a .cpp file, so the .moc include below has to bring in its
// meta-object code; without it the program does not link.
QTEST_MAIN(RegistryTest)
#include "tst_registry.moc"
