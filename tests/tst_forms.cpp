// The forms layer driven through the real widgets: the registry's window
// lifecycle, the rules of Change, clicks and double clicks, stacking, focus
// and tab order, timers, the end of the system and fault notices.
#include "system_fixture.h"

#include "shell/form.h"

#include <QCloseEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using namespace testing;

namespace {

// The clock's name in the registry, which is also the object name of its widget: unloadDestroys()
// searches all widgets for it.
const QString clockName = QStringLiteral("Xfcbrb");

shell::Registry& registry()
{
    return shell::Registry::instance();
}

// Every Load of every window, as "name:hidden" or "name:visible" by the
// window's visibility when Load was raised.
class LoadRecorder {
public:
    // Has to be made before the window is loaded. The registry announces a window ahead of its
    // Load, which leaves room to connect to the form here and still catch that very Load.
    LoadRecorder()
    {
        connection_ = QObject::connect(&registry(), &shell::Registry::loadedWindow, [this](const QString& name) {
            shell::Form* form = registry().loaded(name);
            // The form is the context object, so this connection ends when the form is destroyed;
            // a window loaded again gets a new one.
            QObject::connect(form, &shell::Form::Load, form, [this, form, name] {
                loads << name + (form->isVisible() ? QStringLiteral(":visible") : QStringLiteral(":hidden"));
            });
        });
    }
    // The registry lives on from test to test and the lambda holds this, so the connection has to
    // end with the recorder, or the next window loaded would call into a destroyed object.
    ~LoadRecorder() { QObject::disconnect(connection_); }
    QStringList loads;

private:
    // Kept because the lambda was connected without a receiver, which leaves this handle as the
    // way to disconnect it alone.
    QMetaObject::Connection connection_;
};

// Counts the Change events of every text box of every window loaded from
// now on, from the moment the window is built (before its Load).
class ChangeRecorder {
public:
    // Connects to the boxes that exist when the registry announces the window; a box added later
    // would not be counted.
    ChangeRecorder()
    {
        connection_ = QObject::connect(&registry(), &shell::Registry::loadedWindow, [this](const QString& name) {
            for (auto* box : registry().loaded(name)->findChildren<shell::TextBox*>())
                QObject::connect(box, &shell::TextBox::Change, box,
                                 [this, name, box] { changes << name + QLatin1Char('/') + box->objectName(); });
        });
    }
    ~ChangeRecorder() { QObject::disconnect(connection_); }
    // Entries of the form "window/box", one for each Change, in the order they were raised.
    QStringList changes;

private:
    QMetaObject::Connection connection_;
};

// The text a control was stored with, as the expectation for what is on screen. A control without
// a "text" entry answers with its caption, so one function serves boxes and labels.
QString storedText(const QString& window, const QString& control)
{
    for (const auto value : storedDescription(window).value(QLatin1String("controls")).toArray()) {
        const QJsonObject item = value.toObject();
        if (item.value(QLatin1String("name")).toString() == control)
            return item.value(item.contains(QLatin1String("text")) ? QLatin1String("text") : QLatin1String("caption"))
                .toString();
    }
    // A marker instead of an empty string: a misspelt control name then fails the comparison and
    // can't pass as an empty box.
    return QStringLiteral("<not stored>");
}

// The buttons and enabled text boxes of a stored window in tab order.
QStringList storedTabOrder(const QString& window)
{
    QList<QPair<int, QString>> stops;
    for (const auto value : storedDescription(window).value(QLatin1String("controls")).toArray()) {
        const QJsonObject item = value.toObject();
        const QString kind = item.value(QLatin1String("kind")).toString();
        // Only these two kinds take part in the tab order here; labels, images and timers are
        // passed over.
        if (kind != QLatin1String("button") && kind != QLatin1String("textbox"))
            continue;
        // A control without an "enabled" entry counts as enabled.
        if (!item.value(QLatin1String("enabled")).toBool(true))
            continue;
        stops.append({item.value(QLatin1String("tabIndex")).toInt(), item.value(QLatin1String("name")).toString()});
    }
    // Pairs sort by their first member, the tab index; the name would only decide between equal
    // indexes.
    std::sort(stops.begin(), stops.end());
    QStringList names;
    for (const auto& stop : stops)
        names << stop.second;
    return names;
}

// The control the stacking rule puts on top at `point` of the client area:
// buttons and text boxes above labels and images, and within each of the
// two groups the one stored earlier on top. Empty where no control lies.
QString topmostByRule(const QString& window, QPoint point)
{
    // The first label or image hit so far. It can't be returned at once, because a button or text
    // box stored later still lies above it.
    QString lower;
    for (const auto value : storedDescription(window).value(QLatin1String("controls")).toArray()) {
        const QJsonObject item = value.toObject();
        const QString kind = item.value(QLatin1String("kind")).toString();
        // A timer has no place on screen and covers nothing.
        if (kind == QLatin1String("timer") || !pixels(item).contains(point))
            continue;
        // The first button or text box in stored order is the topmost of all, so the search ends
        // here.
        if (kind == QLatin1String("button") || kind == QLatin1String("textbox"))
            return item.value(QLatin1String("name")).toString();
        // Kept only once: of two labels that both cover the point, the one stored earlier wins.
        if (lower.isEmpty())
            lower = item.value(QLatin1String("name")).toString();
    }
    return lower;
}

// The counterpart of topmostByRule(): what the real widgets put on top. Both give an empty string
// where no control lies, so their answers can be compared directly.
QString nameAt(QWidget* top, QPoint point)
{
    // Gives the innermost visible widget at the point, or null where only the window itself is
    // hit.
    QWidget* child = top->childAt(point);
    // Some widgets have inner children of their own; name the control.
    while (child && child->parentWidget() != top)
        child = child->parentWidget();
    return child ? child->objectName() : QString();
}

// Brings a shown window to the front and waits until it has the input focus.
bool activate(QWidget* top)
{
    // Activation is only a request to the window system, so the answer has to be waited for; false
    // means it did not come in time.
    top->activateWindow();
    return QTest::qWaitForWindowActive(top);
}

QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    // A widget can have an empty object name, so no focus at all gets a marker of its own.
    return focus ? focus->objectName() : QStringLiteral("<none>");
}

// The ways a window can go: by the program, through the widget, by a bare close event, and through
// the native window. The tests run over them expect the same end state from each.
enum class CloseBy { UnloadOperation, WidgetClose, CloseEvent, WindowClose };

void closeWindow(const QString& name, CloseBy how)
{
    QWidget* top = window(name);
    // Inside a helper a failed check returns from the helper only; the calling test is marked as
    // failed but goes on with its next line.
    QVERIFY2(top, qPrintable(name));
    switch (how) {
    case CloseBy::UnloadOperation:
        registry().unload(name);
        break;
    case CloseBy::WidgetClose:
        top->close();
        break;
    // The event is delivered without QWidget::close() around it, so everything that follows has to
    // come from the form's own handling of the event.
    case CloseBy::CloseEvent: {
        QCloseEvent event;
        QCoreApplication::sendEvent(top, &event);
        break;
    }
    case CloseBy::WindowClose:
        // Asking for the id creates the native window if there is none yet; otherwise
        // windowHandle() on the next line could be null.
        top->winId();
        top->windowHandle()->close();
        break;
    }
}

}  // namespace

// addColumn<CloseBy>() and QFETCH store the value in a QVariant, which needs the type declared.
// The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CloseBy)

class FormsTest : public QObject {
    Q_OBJECT

private slots:

    // The registry's lifecycle.
    void showLoadsOnce_data();
    // Each test pairs with the x_data() slot of its name, where there is one, and runs once for
    // each of its rows.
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

    // Change.
    void changeInsideWrite_data();
    void changeInsideWrite();
    void nestedChange();
    void changeWhileTyping_data();
    void changeWhileTyping();
    void noChangeWhileBuilt_data();
    void noChangeWhileBuilt();

    // Mouse.
    void clickEvents_data();
    void clickEvents();
    void clickStopsAtTopmost_data();
    void clickStopsAtTopmost();
    void stacking_data();
    void stacking();
    void stackingEverywhere_data();
    void stackingEverywhere();

    // Keyboard.
    void tabOrder_data();
    void tabOrder();
    void keysClickFocusedButton_data();
    void keysClickFocusedButton();

    // Timers.
    void ticksCoalesceWhileBlocked();
    void timerTicksUntilUnloaded_data();
    void timerTicksUntilUnloaded();

    // The end of the system.
    void endOfSystem_data();
    void endOfSystem();

    // Fault notices.
    void faultNotice_data();
    void faultNotice();
};

// ---- lifecycle

void FormsTest::showLoadsOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quadratic window") << "Ur";
    QTest::newRow("clock, whose Load has a handler") << clockName;
    QTest::newRow("help window at the default place") << "Help11";
}

void FormsTest::showLoadsOnce()
{
    QFETCH(QString, name);
    System system;
    // Gives the clock a known time before its Load reads it; the setting has no effect on the
    // other windows of the table.
    system.setTimeOfDay(QTime(10, 20, 30));
    LoadRecorder recorder;

    system.registry().show(name);
    settle();
    // One Load, raised while the window was still hidden: what a Load handler writes is in place
    // before the pupil sees the window.
    QCOMPARE(recorder.loads, QStringList{name + QStringLiteral(":hidden")});
    QVERIFY(isVisible(name));
    // Guarded, so that a window destroyed and built again by the second show would be seen as a
    // null pointer and not compared as a stale address.
    QPointer<QWidget> first = window(name);
    first->move(5, 6);  // as the user may have moved it
    settle();
    // Read back after settling and not taken as (5, 6), since the window system has a say in where
    // a window ends up.
    const QRect place = first->geometry();
    const QString caption = first->windowTitle();

    // The second show finds the window loaded: it must not raise Load, build another widget or put
    // the window back to its stored place.
    system.registry().show(name);
    settle();
    QCOMPARE(recorder.loads.size(), 1);
    QCOMPARE(windows(name).size(), 1);
    QCOMPARE(window(name), first.data());
    QCOMPARE(first->geometry(), place);
    QCOMPARE(first->windowTitle(), caption);
    QVERIFY(isVisible(name));
}

void FormsTest::hideLoadsHidden_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");  // null: Hide, else Set caption
    QTest::newRow("Hide: the clock's timer runs") << clockName << QString();
    QTest::newRow("Hide: quadratic window") << "Ur" << QString();
    QTest::newRow("Set caption: quadratic window") << "Ur" << "Новое";
    // The clock's Load writes its own caption; the operation comes after it.
    QTest::newRow("Set caption: clock, after its Load") << clockName << "Новое";
}

void FormsTest::hideLoadsHidden()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    System system;
    // Each part is below ten on purpose, so the labels checked below also show that a leading zero
    // is written: 9 becomes "09".
    system.setTimeOfDay(QTime(9, 5, 7));
    LoadRecorder recorder;

    // The null caption of the first two rows chooses Hide; an empty but non-null one would be set
    // as a caption.
    if (caption.isNull())
        system.registry().hide(name);
    else
        system.registry().setCaption(name, caption);
    settle();
    if (!caption.isNull())
        QCOMPARE(window(name)->windowTitle(), caption);
    // Both operations need the window, so they load it, once and hidden; neither may bring it on
    // screen.
    QCOMPARE(recorder.loads, QStringList{name + QStringLiteral(":hidden")});
    QVERIFY(isLoaded(name));
    QVERIFY(!isVisible(name));
    if (name == clockName) {
        auto* timer = control<QTimer>(name, QStringLiteral("Timer1"));
        QVERIFY(timer);
        // Loading alone starts the timer; the clock does not have to be visible for it.
        QVERIFY(timer->isActive());
        QCOMPARE(text(name, QStringLiteral("Label3")), QStringLiteral("09"));
        QCOMPARE(text(name, QStringLiteral("Label2")), QStringLiteral("05"));
        QCOMPARE(text(name, QStringLiteral("Label1")), QStringLiteral("07"));
    }
}

void FormsTest::showLeavesMinimised_data()
{
    QTest::addColumn<QString>("name");
    // The words are carried out in turn; anything other than "show" and "hide" is taken as
    // minimise.
    QTest::addColumn<QStringList>("operations");
    QTest::newRow("minimised while shown") << "Ur" << QStringList{"show", "minimise", "show"};
    // Minimising loads the window first, and the show after it must keep that state and not open
    // the window at full size.
    QTest::newRow("minimised before it was loaded") << "Ur" << QStringList{"minimise", "show"};
    QTest::newRow("minimised, hidden, shown again") << "Ur" << QStringList{"show", "minimise", "hide", "show"};
    QTest::newRow("window with min/max buttons") << "yfxfkj" << QStringList{"show", "minimise", "show", "show"};
}

void FormsTest::showLeavesMinimised()
{
    QFETCH(QString, name);
    QFETCH(QStringList, operations);
    System system;
    LoadRecorder recorder;
    for (const QString& operation : operations) {
        if (operation == QLatin1String("show"))
            system.registry().show(name);
        else if (operation == QLatin1String("hide"))
            system.registry().hide(name);
        else
            system.registry().minimise(name);
        // Settled after each operation, so that the next one meets the window as the pupil would,
        // not halfway through a change.
        settle();
    }
    // Minimised and visible hold together: a minimised window is still shown, which endOfSystem()
    // relies on when it counts the windows left.
    QVERIFY(isVisible(name));
    QVERIFY(isMinimised(name));
    QCOMPARE(recorder.loads.size(), 1);
}

void FormsTest::unloadDestroys_data()
{
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("Unload operation") << CloseBy::UnloadOperation;
    QTest::newRow("close box (QWidget::close)") << CloseBy::WidgetClose;
    QTest::newRow("close box (QCloseEvent)") << CloseBy::CloseEvent;
    QTest::newRow("close box (QWindow::close)") << CloseBy::WindowClose;
}

void FormsTest::unloadDestroys()
{
    QFETCH(CloseBy, how);
    System system;
    // Shows the start prompt, so another visible window remains when the clock is closed, and the
    // system does not end in the middle of the test.
    system.start();
    system.registry().show(clockName);
    settle();

    // Guarded pointers to the form, its timer and one child, to tell later whether all of them
    // were really destroyed.
    QPointer<QWidget> form = window(clockName);
    QPointer<QTimer> timer = control<QTimer>(clockName, QStringLiteral("Timer1"));
    QPointer<QWidget> label = control(clockName, QStringLiteral("Label1"));
    QVERIFY(form && timer && label);
    QVERIFY(timer->isActive());

    closeWindow(clockName, how);
    // Checked before settling: the registry has to forget the window at once, even if its objects
    // are destroyed a little later.
    QVERIFY(!system.registry().loaded(clockName));
    QVERIFY(!isLoaded(clockName));
    // The timer object may outlive the call for a moment. If it does, it has to be stopped
    // already, or a tick could reach a window that counts as unloaded.
    if (timer)
        QVERIFY2(!timer->isActive(), "the timer ticks on in an unloaded window");
    settle();
    // Now that events have been processed, the deferred deletion must be done and the children
    // must have gone with the form.
    QVERIFY(form.isNull());
    QVERIFY(timer.isNull());
    QVERIFY(label.isNull());
    // Looks through all widgets of the program, so a second copy of the window, one the pointers
    // above know nothing of, would be found too.
    for (QWidget* widget : QApplication::allWidgets())
        QVERIFY2(widget->objectName() != clockName, "a widget of the unloaded window's name remains");
    QVERIFY(isVisible(QStringLiteral("yfxfkj")));
}

void FormsTest::reloadComesBackAsStored_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("box");
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("quadratic window, QWidget::close") << "Ur" << "A" << CloseBy::WidgetClose;
    QTest::newRow("quadratic window, QCloseEvent") << "Ur" << "Resh" << CloseBy::CloseEvent;
    QTest::newRow("farewell window, QWindow::close") << "Games" << "Text1" << CloseBy::WindowClose;
    QTest::newRow("calculator, Unload") << "Calc" << "C" << CloseBy::UnloadOperation;
}

void FormsTest::reloadComesBackAsStored()
{
    QFETCH(QString, name);
    QFETCH(QString, box);
    QFETCH(CloseBy, how);
    System system;
    // The start prompt stays open throughout, so closing the only other window leaves the system
    // running.
    system.start();
    LoadRecorder recorder;
    system.registry().show(name);
    settle();
    // The stored place in pixels, which is where the reloaded window has to stand.
    const QRect stored = pixels(storedDescription(name));

    // Text, place and caption are all changed before the close, so anything carried over into the
    // second window would show.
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
    // Load is raised a second time: the window is built anew from its stored description and not
    // brought back from hiding.
    QCOMPARE(recorder.loads, (QStringList{name + ":hidden", name + ":hidden"}));
    QCOMPARE(windows(name).size(), 1);
    QCOMPARE(text(name, box), storedText(name, box));
    QCOMPARE(window(name)->geometry(), stored);
    QCOMPARE(window(name)->windowTitle(), storedDescription(name).value(QLatin1String("caption")).toString());
}

void FormsTest::unloadOfUnloadedDoesNothing()
{
    System system;
    system.start();
    // Spied on as well as unloading, because most operations load a window that is missing; Unload
    // must not do that just to have something to unload.
    QSignalSpy loads(&system.registry(), &shell::Registry::loadedWindow);
    QSignalSpy unloads(&system.registry(), &shell::Registry::unloadedWindow);

    system.registry().unload(QStringLiteral("Ur"));
    system.registry().unload(QStringLiteral("Ur"));
    settle();
    QCOMPARE(loads.size(), 0);
    QCOMPARE(unloads.size(), 0);
    QVERIFY(!isLoaded(QStringLiteral("Ur")));
    QVERIFY(isVisible(QStringLiteral("yfxfkj")));
    // An unload that does nothing must not set off the end of the system either.
    QVERIFY(!system.ended());
}

// ---- Change

namespace {
// A description good enough for one text box, so the Change tests can build a TextBox on a bare
// widget, without a form, a registry entry or a handler of the program's own.
shell::ControlDescription boxDescription(const QString& text)
{
    shell::ControlDescription description;
    description.name = QStringLiteral("Box");
    description.kind = shell::ControlKind::TextBox;
    description.text = text;
    description.width = 1500;
    description.height = 375;
    description.tabIndex = 0;
    description.backColor = shell::ColorWord{0x80000005};
    return description;
}
}  // namespace

void FormsTest::changeInsideWrite_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("changes");
    QTest::newRow("different text") << "7" << "8" << 1;
    QTest::newRow("equal text") << "7" << "7" << 0;
    QTest::newRow("equal Russian text") << " Рассчёт" << " Рассчёт" << 0;
    // The written text is null here, not empty. It still counts as equal to the empty box and
    // raises no Change.
    QTest::newRow("empty over empty") << "" << QString() << 0;
    QTest::newRow("a blank over empty") << "" << " " << 1;
    // Texts are compared character by character, blanks included: "5" and " 5" differ although
    // they read as the same number.
    QTest::newRow("a leading blank more") << "5" << " 5" << 1;
    QTest::newRow("emptied") << "5" << "" << 1;
}

void FormsTest::changeInsideWrite()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QFETCH(int, changes);
    System system;
    // Declared before the box, so it is destroyed after it; in the other order the parent would
    // delete a child that lives on the stack.
    QWidget parent;
    shell::TextBox box(boxDescription(stored), &parent);
    QCOMPARE(box.text(), stored);

    // Tells a Change raised within write() from one raised later. Handlers rely on the first: when
    // write() returns, whatever hangs on the text has been done.
    bool writing = false;
    QStringList seen;  // the text at each Change, and whether the write was still running
    QObject::connect(&box, &shell::TextBox::Change, [&] {
        seen << box.text() + (writing ? QStringLiteral(" inside") : QStringLiteral(" after"));
    });
    // Setting the text of a line edit moves the cursor to the end, so a cursor still at 0
    // afterwards shows that an equal write did not touch the box.
    box.setCursorPosition(0);
    writing = true;
    box.write(written);
    writing = false;
    // Gives a Change that was queued by mistake the chance to arrive and be recorded as " after".
    settle();

    // In the null row the stored text is empty, so the box must read as it did before.
    QCOMPARE(box.text(), written.isNull() ? stored : written);
    QCOMPARE(seen.size(), changes);
    for (const QString& change : seen)
        QCOMPARE(change, written + QStringLiteral(" inside"));
    if (changes == 0)
        QCOMPARE(box.cursorPosition(), 0);  // an equal write leaves the box alone
}

void FormsTest::nestedChange()
{
    // As the rectangle window's Change handler does: it writes its result
    // into its own box; the second write is equal and ends the nesting.
    System system;
    QWidget parent;
    shell::TextBox box(boxDescription(QStringLiteral(" ")), &parent);
    // Counts how many handlers are running at once, which lets the trace show nesting and not just
    // order.
    int depth = 0;
    QStringList trace;
    QObject::connect(&box, &shell::TextBox::Change, [&] {
        ++depth;
        trace << QStringLiteral("enter %1 %2").arg(depth).arg(box.text());
        // On the first call the box holds 7, so this write changes it and enters the handler
        // again; on the second it already holds 15, and nothing more is raised. Without the rule
        // for equal texts the handler would never come back.
        box.write(QStringLiteral("15"));
        trace << QStringLiteral("leave %1").arg(depth);
        --depth;
    });
    box.write(QStringLiteral("7"));
    trace << QStringLiteral("write returned");
    // Read from the outside in: the write of 7 enters at depth 1, the write of 15 enters at depth
    // 2 and leaves, then depth 1 leaves, and only then does the first write return.
    QCOMPARE(trace, (QStringList{"enter 1 7", "enter 2 15", "leave 2", "leave 1", "write returned"}));
    QCOMPARE(box.text(), QStringLiteral("15"));
}

void FormsTest::changeWhileTyping_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("changes");
    // Typing replaces the stored blank, so the first key gives "1" and not " 1", and each key
    // raises a Change of its own.
    QTest::newRow("each key") << " " << "12" << QStringList{"1", "12"};
    QTest::newRow("deleting the text") << "12" << "" << QStringList{""};
    QTest::newRow("deleting in an empty box") << "" << "" << QStringList{};
    // The key is pressed and the text replaced, but by the same text: what counts is whether the
    // text differs, not whether a key was used.
    QTest::newRow("typing the selected text over itself") << "5" << "5" << QStringList{};
}

void FormsTest::changeWhileTyping()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QStringList, changes);
    System system;
    QWidget parent;
    shell::TextBox box(boxDescription(stored), &parent);
    parent.show();
    QStringList seen;
    // Connected after the box was built with its stored text, so only what the typing does is
    // recorded.
    QObject::connect(&box, &shell::TextBox::Change, [&] { seen << box.text(); });
    typeInto(&box, typed);
    QCOMPARE(seen, changes);
}

void FormsTest::noChangeWhileBuilt_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"Ur", "Calc", "Form1", "Form3", "Form4", "frm1", "Games"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void FormsTest::noChangeWhileBuilt()
{
    QFETCH(QString, name);
    System system;
    // Made before the show, because the Changes it looks for would come while the window is being
    // built and loaded.
    ChangeRecorder recorder;
    system.registry().show(name);
    settle();
    QCOMPARE(recorder.changes, QStringList{});
    // The rectangle window's Change handler would have stopped on the blank
    // boxes and shown a notice.
    QCOMPARE(system.faultCount(), 0);
    // The quiet must not come from the texts being left out: each box has to hold what was stored
    // for it.
    for (auto* box : window(name)->findChildren<QLineEdit*>())
        QCOMPARE(box->text(), storedText(name, box->objectName()));
}

// ---- mouse

void FormsTest::clickEvents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<bool>("twice");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("text box, click") << "Ur" << "A" << false << QStringList{"Click"};
    QTest::newRow("text box, double click") << "Ur" << "A" << true << QStringList{"Click", "DblClick"};
    QTest::newRow("button, click") << "Tipboard" << "Command2" << false << QStringList{"Click"};
    // A button knows no double click: the second press is another Click. A text box reports Click
    // and then DblClick, so a handler on Click runs once there.
    QTest::newRow("button, double click") << "Tipboard" << "Command2" << true << QStringList{"Click", "Click"};
    // A disabled box swallows both gestures without an event.
    QTest::newRow("disabled text box, click") << "frm1" << "C" << false << QStringList{};
    QTest::newRow("disabled text box, double click") << "frm1" << "C" << true << QStringList{};
    QTest::newRow("label, click") << "Games" << "Label1" << false << QStringList{"Click"};
}

void FormsTest::clickEvents()
{
    QFETCH(QString, name);
    QFETCH(QString, controlName);
    QFETCH(bool, twice);
    QFETCH(QStringList, events);
    System system;
    system.registry().show(name);
    settle();
    QWidget* target = control(name, controlName);
    QVERIFY(target);

    QStringList seen;
    if (auto* box = qobject_cast<shell::TextBox*>(target)) {
        QObject::connect(box, &shell::TextBox::Click, [&] { seen << "Click"; });
        QObject::connect(box, &shell::TextBox::DblClick, [&] { seen << "DblClick"; });
        // Recorded too, so that a click which altered the text of the box would show up in the
        // list of events.
        QObject::connect(box, &shell::TextBox::Change, [&] { seen << "Change"; });
    } else if (auto* button = qobject_cast<shell::CommandButton*>(target)) {
        QObject::connect(button, &shell::CommandButton::Click, [&] { seen << "Click"; });
    } else if (auto* label = qobject_cast<shell::Label*>(target)) {
        QObject::connect(label, &shell::Label::Click, [&] { seen << "Click"; });
    } else {
        QFAIL("not a control with events");
    }
    // The texts of all the boxes before the click. The lambda is called on the spot so that the
    // list can be const.
    const QStringList textsBefore = [&] {
        QStringList texts;
        for (auto* box : window(name)->findChildren<QLineEdit*>())
            texts << box->text();
        return texts;
    }();

    // A label's band beyond the window's edge is cut off: click inside.
    QWidget* top = target->window();
    // The visible part of the control in window coordinates. For a label 400 wide at x = 200 in a
    // window 300 wide, columns 200 to 299 are visible; their centre 249 is column 49 of the label,
    // while the label's own centre, 199, would lie at 399, outside the window.
    const QRect shown = QRect(target->mapTo(top, QPoint(0, 0)), target->size()).intersected(top->rect());
    const QPoint at = target->mapFrom(top, shown.center());
    if (twice)
        doubleClick(target, at);
    else
        click(target, at);
    QCOMPARE(seen, events);
    QCOMPARE(system.faultCount(), 0);
    QStringList textsAfter;
    for (auto* box : window(name)->findChildren<QLineEdit*>())
        textsAfter << box->text();
    // The gestures chosen here must leave all the boxes as they were, whichever control was hit.
    QCOMPARE(textsAfter, textsBefore);
}

void FormsTest::clickStopsAtTopmost_data()
{
    QTest::addColumn<QString>("controlName");
    // A point inside the control; QPoint(-1, -1) names no particular point, as it does in
    // endOfSystem().
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("twice");
    // Label2 (the window's click, which hides it) lies beneath the others.
    QTest::newRow("Label1's band") << "Label1" << QPoint(10, 8) << false;
    QTest::newRow("Label1's band, double click") << "Label1" << QPoint(10, 8) << true;
    QTest::newRow("Text1") << "Text1" << QPoint(-1, -1) << false;
    QTest::newRow("Text1, double click") << "Text1" << QPoint(-1, -1) << true;
}

void FormsTest::clickStopsAtTopmost()
{
    QFETCH(QString, controlName);
    QFETCH(QPoint, at);
    QFETCH(bool, twice);
    System system;
    // The farewell window is reached the way a pupil reaches it: Ok in the start prompt, then the
    // main window's button for a rest.
    system.start();
    clickButton(QStringLiteral("yfxfkj"), QStringLiteral("Command1"));
    clickButton(QStringLiteral("Ukfdyfz"), QStringLiteral("Command5"));
    QVERIFY(isVisible(QStringLiteral("Games")));
    // Counts clicks that fall through to the label beneath. It is counted apart from the window's
    // visibility, so a click let through is noticed whatever its handler does.
    int beneath = 0;
    QObject::connect(control<shell::Label>(QStringLiteral("Games"), QStringLiteral("Label2")), &shell::Label::Click,
                     [&] { ++beneath; });

    QWidget* target = control(QStringLiteral("Games"), controlName);
    if (twice)
        doubleClick(target, at);
    else
        click(target, at);
    QCOMPARE(beneath, 0);
    QVERIFY(isVisible(QStringLiteral("Games")));
}

void FormsTest::stacking_data()
{
    QTest::addColumn<QString>("name");
    // In pixels of the client area, chosen inside the strips where controls overlap.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("expected");
    // The calculator's button blocks overlap by one pixel; the later in the
    // tab order lies on top.
    QTest::newRow("Calc: * over +") << "Calc" << QPoint(24, 100) << "cmdU";
    QTest::newRow("Calc: - over +") << "Calc" << QPoint(10, 112) << "cmdM";
    QTest::newRow("Calc: \\ where four meet") << "Calc" << QPoint(24, 112) << "cmdD";
    QTest::newRow("Calc: \\ over *") << "Calc" << QPoint(36, 112) << "cmdD";
    QTest::newRow("Calc: \\ over -") << "Calc" << QPoint(24, 124) << "cmdD";
    QTest::newRow("Calc: Cos over Sin") << "Calc" << QPoint(240, 100) << "rjc";
    QTest::newRow("Calc: Tg over Sin") << "Calc" << QPoint(220, 112) << "nu";
    QTest::newRow("Calc: Sqr where four meet") << "Calc" << QPoint(240, 112) << "crh";
    QTest::newRow("Games: Text1 over Label2") << "Games" << QPoint(60, 20) << "Text1";
    QTest::newRow("Games: Label1 over Label2") << "Games" << QPoint(10, 60) << "Label1";
    QTest::newRow("Games: Label2 alone") << "Games" << QPoint(10, 5) << "Label2";
    QTest::newRow("frm1: Label1 over Image1") << "frm1" << QPoint(60, 15) << "Label1";
    QTest::newRow("frm1: A over Image1 and the = label") << "frm1" << QPoint(88, 50) << "A";
    // Being disabled does not lower a control: it still lies above the image.
    QTest::newRow("frm1: disabled C over Image1") << "frm1" << QPoint(40, 50) << "C";
    QTest::newRow("frm1: Image1 alone") << "frm1" << QPoint(5, 5) << "Image1";
}

void FormsTest::stacking()
{
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QFETCH(QString, expected);
    System system;
    system.registry().show(name);
    settle();
    QCOMPARE(nameAt(window(name), at), expected);
}

void FormsTest::stackingEverywhere_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"yfxfkj", "Ukfdyfz", "frm1", "Ur", "Calc", "Form2", "Form1", "Form3", "Form4",
                             "Tipboard", "Help11", "Games", "Xfcbrb"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void FormsTest::stackingEverywhere()
{
    // At every corner and the centre of every control, and where control
    // edges cross, the control on top is the one the rule says.
    QFETCH(QString, name);
    System system;
    system.registry().show(name);
    settle();
    QWidget* top = window(name);
    // Every x is later paired with every y, so the grid contains the points where the edge of one
    // control crosses that of another, and not just each control's own corners. Ten controls give
    // 30 by 30, or 900 points.
    QList<int> xs, ys;
    for (const auto value : storedDescription(name).value(QLatin1String("controls")).toArray()) {
        const QRect r = pixels(value.toObject());
        // Something without an area has no edges to offer.
        if (r.isEmpty())
            continue;
        xs << r.left() << r.right() << r.center().x();
        ys << r.top() << r.bottom() << r.center().y();
    }
    int checked = 0;
    for (int x : xs)
        for (int y : ys) {
            const QPoint p(x, y);
            // Controls can reach past the window's edge; out there nothing is on screen to
            // compare.
            if (!top->rect().contains(p))
                continue;
            QCOMPARE(nameAt(top, p), topmostByRule(name, p));
            ++checked;
        }
    // Without this, a window whose description yielded no points would pass with nothing compared.
    QVERIFY(checked > 0);
}

// ---- keyboard

void FormsTest::tabOrder_data()
{
    QTest::addColumn<QString>("name");
    // Such a window is built without being shown, so the first focus has to be right when the
    // window appears, not only when it is loaded.
    QTest::addColumn<bool>("loadedHidden");
    for (const char* name : {"yfxfkj", "Ukfdyfz", "frm1", "Ur", "Calc", "Form2", "Form1", "Form3", "Form4",
                             "Tipboard", "Games"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    QTest::newRow("Ur, loaded hidden before it is first shown") << "Ur" << true;
    QTest::newRow("frm1, loaded hidden before it is first shown") << "frm1" << true;
}

void FormsTest::tabOrder()
{
    // The first in the tab order holds the focus when the window is first
    // shown; Tab goes along the order, past disabled boxes, and round.
    QFETCH(QString, name);
    QFETCH(bool, loadedHidden);
    System system;
    if (loadedHidden) {
        system.registry().hide(name);
        settle();
    }
    system.registry().show(name);
    settle();
    QWidget* top = window(name);
    // focusWidget() is null while no window of the program is active, so the order can't be read
    // without this.
    QVERIFY(activate(top));
    const QStringList order = storedTabOrder(name);
    // The next line takes the first entry, and each window of the table must have at least one
    // stop.
    QVERIFY(!order.isEmpty());
    QCOMPARE(focusName(), order.first());

    QStringList visited{focusName()};
    // One Tab for each stop, which makes one more name than there are stops: after the last one
    // the focus must be back at the first.
    for (int i = 0; i < order.size(); ++i) {
        // Sent to the native window and not to a widget, so Qt delivers it to whatever holds the
        // focus, as with a real keyboard.
        QTest::keyClick(top->windowHandle(), Qt::Key_Tab);
        visited << focusName();
    }
    QCOMPARE(visited, order + QStringList{order.first()});
    // Written out by name, because the expected order above comes from storedTabOrder(): a mistake
    // in that helper would not hide this pair.
    if (name == QLatin1String("frm1"))
        QCOMPARE(visited.mid(visited.indexOf(QStringLiteral("B1")), 2), (QStringList{"B1", "Go1"}));
}

void FormsTest::keysClickFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void FormsTest::keysClickFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // With Russian numbers the comma is the decimal separator, both in what is typed and in the
    // result.
    System system(russianNumbers);
    system.registry().show(QStringLiteral("Calc"));
    settle();
    QWidget* top = window(QStringLiteral("Calc"));
    QVERIFY(activate(top));
    typeInto(control(QStringLiteral("Calc"), QStringLiteral("A")), QStringLiteral("1,5"));
    typeInto(control(QStringLiteral("Calc"), QStringLiteral("B")), QStringLiteral("2"));
    auto* plus = control<shell::CommandButton>(QStringLiteral("Calc"), QStringLiteral("cmdP"));
    int clicks = 0;
    QObject::connect(plus, &shell::CommandButton::Click, [&] { ++clicks; });
    // The focus alone decides who gets the key below, as it is sent to the window.
    plus->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusName(), QStringLiteral("cmdP"));

    QTest::keyClick(top->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    settle();
    // Exactly one: a key that clicked on pressing and again on release would count as two.
    QCOMPARE(clicks, 1);
    // 1,5 + 2 = 3,5, so the handler ran on the numbers typed above and did not merely receive a
    // signal.
    QCOMPARE(text(QStringLiteral("Calc"), QStringLiteral("C")), QStringLiteral("3,5"));
}

// ---- timers

void FormsTest::ticksCoalesceWhileBlocked()
{
    System system;
    system.setTimeOfDay(QTime(10, 20, 30));
    // Hide loads the clock without showing it, which is enough for its timer to run.
    system.registry().hide(clockName);
    settle();
    auto* timer = control<QTimer>(clockName, QStringLiteral("Timer1"));
    QVERIFY(timer && timer->isActive());
    QSignalSpy ticks(timer, &QTimer::timeout);

    timer->setInterval(20);  // restarts it
    // Blocks the thread for 120 ms without processing any events, so six timeouts fall due and
    // none can be delivered.
    QThread::msleep(20 * 6);  // a handler that runs for six intervals
    QCoreApplication::processEvents();
    // Stopped right after one round of events, before another interval can pass and add an honest
    // second tick.
    timer->stop();
    QCOMPARE(ticks.size(), 1);
    // The clock moved from 30 to 31, by one tick and not by the six intervals that went by.
    QCOMPARE(text(clockName, QStringLiteral("Label1")), QStringLiteral("31"));
}

void FormsTest::timerTicksUntilUnloaded_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("hidden") << "hide";
    QTest::newRow("minimised") << "show minimise";
    QTest::newRow("shown") << "show";
}

void FormsTest::timerTicksUntilUnloaded()
{
    QFETCH(QString, operation);
    // The time of day moves on with the ticks (a tick reads it before it is
    // counted here), so the clock keeps its own count.
    int counted = 0;
    System system;
    // The clock's source of time: 10:20:00 plus the ticks counted so far. The lambda refers to
    // counted, which is declared before the system and so outlives it.
    system.setTimeOfDay([&counted] { return QTime(10, 20, 0).addSecs(counted); });
    if (operation == QLatin1String("hide"))
        system.registry().hide(clockName);
    else if (operation == QLatin1String("show minimise")) {
        system.registry().show(clockName);
        system.registry().minimise(clockName);
    }
    else
        system.registry().show(clockName);
    settle();
    QPointer<QTimer> timer = control<QTimer>(clockName, QStringLiteral("Timer1"));
    QVERIFY(timer);
    QSignalSpy ticks(timer.data(), &QTimer::timeout);
    // Connected after the clock's own handler, and Qt calls slots in the order they were
    // connected: at the third tick the clock still reads a time with counted at 2.
    connect(timer.data(), &QTimer::timeout, this, [&counted] { ++counted; });
    timer->setInterval(10);
    // Waits for the ticks to come, within the macro's time limit, so the test depends on no exact
    // timing.
    QTRY_VERIFY(ticks.size() >= 3);
    QCOMPARE(isVisible(clockName), operation != QLatin1String("hide"));
    // After three ticks the source has only been read as 10:20:02 at most, so a label of 3 or more
    // shows that the clock adds the ticks up itself.
    QVERIFY(text(clockName, QStringLiteral("Label1")).toInt() >= 3);

    system.registry().unload(clockName);
    // Taken after the unload, so ticks that came before it are not held against the window.
    const int ticked = int(ticks.size());
    // Six intervals of 10 ms, time enough for a timer still running to tick and be counted.
    QTest::qWait(60);
    settle();
    QVERIFY(timer.isNull());
    QCOMPARE(int(ticks.size()), ticked);
}

// ---- end of the system

void FormsTest::endOfSystem_data()
{
    // Steps: "window/control" clicks it (at x/y when given), "close:window"
    // closes the window by its close box.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("ended");
    const QString ok = QStringLiteral("yfxfkj/Command1");
    // Splits at the slashes into window, control, x and y: a click at (10, 5) on the farewell
    // window's Label2, where stacking_data() finds no other control above it.
    const QString background = QStringLiteral("Games/Label2/10/5");
    QTest::newRow("start prompt shown") << QStringList{} << false;
    QTest::newRow("Cancel") << QStringList{"yfxfkj/Command2"} << true;
    QTest::newRow("prompt closed before Ok") << QStringList{"close:yfxfkj"} << true;
    QTest::newRow("Ok") << QStringList{ok} << false;
    // The farewell window is still open after this, and the system does not end before it is
    // clicked away, as the next row shows.
    QTest::newRow("Exit") << QStringList{ok, "Ukfdyfz/Command6"} << false;
    QTest::newRow("Exit, then the farewell background") << QStringList{ok, "Ukfdyfz/Command6", background} << true;
    // The same farewell window reached by another button: the clock is a visible window too, so
    // clicking the background is not enough to end the system here.
    QTest::newRow("rest, then the farewell background: the clock stays")
        << QStringList{ok, "Ukfdyfz/Command5", background} << false;
    QTest::newRow("rest, farewell background, clock closed")
        << QStringList{ok, "Ukfdyfz/Command5", background, "close:Xfcbrb"} << true;
    QTest::newRow("every visible window closed after Ok")
        << QStringList{ok, "close:Ukfdyfz", "close:Xfcbrb"} << true;
    // The calculator is opened and minimised by its own button, then the other two windows are
    // closed. What is left is one minimised window, and that must keep the system going.
    const QStringList calculatorMinimised{ok, "Ukfdyfz/Command3", "Calc/Forrm2", "close:Ukfdyfz", "close:Xfcbrb"};
    QTest::newRow("a minimised window counts as visible") << calculatorMinimised << false;
    QTest::newRow("the minimised window closed too") << (calculatorMinimised + QStringList{"close:Calc"}) << true;
}

void FormsTest::endOfSystem()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, ended);
    System system;
    system.start();
    for (const QString& step : steps) {
        // Checked before each step, so a row that expects the end also proves that it did not come
        // earlier than at the last step.
        QVERIFY2(!system.ended(), qPrintable(QStringLiteral("ended before %1").arg(step)));
        if (step.startsWith(QLatin1String("close:"))) {
            // 6 is the length of "close:"; the rest is the window's name.
            window(step.mid(6))->close();
            settle();
            continue;
        }
        const auto parts = step.split(QLatin1Char('/'));
        QWidget* target = control(parts[0], parts[1]);
        // A step may only click what the pupil could see at that moment; a hidden control fails
        // here with the step's text.
        QVERIFY2(target && target->isVisible(), qPrintable(step));
        // Two parts mean a click on the control as a whole, four add the point; parts[3] is only
        // read when parts[2] is there.
        click(target, parts.size() > 2 ? QPoint(parts[2].toInt(), parts[3].toInt()) : QPoint(-1, -1));
    }
    settle();
    QCOMPARE(system.ended(), ended);
    // The end must be announced once, not again for each window that goes.
    if (ended)
        QCOMPARE(system.endCount(), 1);
}

// ---- fault notices

void FormsTest::faultNotice_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("fault");
    // Only the beginning of the text, the part that depends on the kind of fault; the full wording
    // is not checked here.
    QTest::addColumn<QString>("notice");
    // Russian numbers; the sum reads B first, the others A first.
    QTest::newRow("not a number in A") << "x" << "1" << "cmdM" << "Calc/A:NotANumber" << "Здесь нужно число";
    QTest::newRow("not a number, B read first") << "x" << "y" << "cmdP" << "Calc/B:NotANumber"
                                                << "Здесь нужно число";
    QTest::newRow("a full stop is no Russian separator") << "1.5" << "1" << "cmdU" << "Calc/A:NotANumber"
                                                         << "Здесь нужно число";
    QTest::newRow("product too large") << "1E300" << "1E300" << "cmdU" << "Calc/C:Overflow"
                                       << "Слишком большое число";
    // The root reads A alone, and 1E400 can't be held by a double, so the fault is in the box A
    // and not in the result.
    QTest::newRow("typed number too large") << "1E400" << "1" << "crh" << "Calc/A:Overflow"
                                            << "Слишком большое число";
    QTest::newRow("division by zero") << "1" << "0" << "cmdD" << "Calc/C:DivisionByZero" << "Деление на ноль";
    // B is left empty and the root does not mind, since it never reads that box.
    QTest::newRow("root of a negative number") << "-4" << "" << "crh" << "Calc/C:InvalidOperation"
                                               << "Недопустимая операция";
    QTest::newRow("zero by zero") << "0" << "0" << "cmdD" << "Calc/C:InvalidOperation" << "Недопустимая операция";
}

void FormsTest::faultNotice()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, button);
    QFETCH(QString, fault);
    QFETCH(QString, notice);
    System system(russianNumbers);
    const QString calc = QStringLiteral("Calc");
    system.registry().show(calc);
    settle();
    typeInto(control(calc, QStringLiteral("A")), a);
    typeInto(control(calc, QStringLiteral("B")), b);
    // Something recognisable in the result box, so that a handler which wrote or cleared C before
    // failing would be caught.
    typeInto(control(calc, QStringLiteral("C")), QStringLiteral("прежний"));
    const QStringList before{text(calc, "A"), text(calc, "B"), text(calc, "C")};

    clickButton(calc, button);
    // One click, one fault: the handler stops at the first thing that goes wrong and reports
    // nothing after it.
    QCOMPARE(system.faultCount(), 1);
    QCOMPARE(system.lastFault(), fault);
    QLabel* shown = shownNotice(calc);
    QVERIFY(shown);
    QVERIFY2(shown->text().startsWith(notice), qPrintable(shown->text()));
    QCOMPARE(noticeProblem(fault, control(calc, button)), QString());
    // A failed handler leaves all three boxes exactly as they were, the old result included.
    QCOMPARE((QStringList{text(calc, "A"), text(calc, "B"), text(calc, "C")}), before);

    // The next event is handled as usual.
    typeInto(control(calc, QStringLiteral("A")), QStringLiteral("7,5"));
    typeInto(control(calc, QStringLiteral("B")), QStringLiteral("2,5"));
    clickButton(calc, QStringLiteral("cmdD"));
    // 7,5 / 2,5 is 3, written without a decimal part. The fault before it has left nothing behind
    // that would stop the next handler.
    QCOMPARE(text(calc, QStringLiteral("C")), QStringLiteral("3"));
    // Still the one fault from above, so neither the typing nor the second click raised another.
    QCOMPARE(system.faultCount(), 1);
    QVERIFY(isVisible(calc));
}

QTEST_MAIN(FormsTest)
#include "tst_forms.moc"
