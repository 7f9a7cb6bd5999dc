// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/screen_reader_mirror.h"

#include "browser/desktop.h"
#include "browser/mirror_tree.h"
#include "browser/taskbar.h"

#include "shell/accessibility.h"
#include "shell/announcer.h"
#include "shell/controls.h"
#include "shell/fault_notice.h"
#include "shell/form.h"
#include "shell/registry.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include <emscripten.h>
#include <emscripten/bind.h>

namespace {

// The page's side is mirror.js, which the program's .js carries:
// schoolmathMirror.update(tree) lays the tree (mirror_tree.h) out over the
// canvas.
EM_JS(void, schoolmath_mirror_update, (const char* tree), {
    var mirror = Module["schoolmathMirror"];
    if (mirror)
        mirror.update(JSON.parse(UTF8ToString(tree)));
});

}  // namespace

namespace browser {

using shell::Announcer;
using shell::FaultNotice;
using shell::Form;
using shell::Registry;

namespace {

// Looked up anew on each call, so the callers get null before the mirror is built and must check
// for it. The search stops at the registry's direct children because the constructor makes the
// registry the mirror's parent.
ScreenReaderMirror* mirror()
{
    return Registry::instance().findChild<ScreenReaderMirror*>(QString(), Qt::FindDirectChildrenOnly);
}

// Qt's update handler is a plain function pointer that carries no object, so this free function
// finds the mirror itself. The mirror hears the event first, then the handler that stood before
// it, where there was one.
void mirrorEvent(QAccessibleEvent* event)
{
    if (ScreenReaderMirror* found = mirror()) {
        found->accessibilityEvent(event);
        if (QAccessible::UpdateHandler handedOn = found->handedOn())
            handedOn(event);
    }
}

void pageFocused(const std::string& id)
{
    if (ScreenReaderMirror* found = mirror())
        found->focusFromPage(QString::fromStdString(id));
}

void pagePressed(const std::string& id)
{
    if (ScreenReaderMirror* found = mirror())
        found->pressFromPage(QString::fromStdString(id));
}

std::string pageEdited(const std::string& id, const std::string& action, const std::string& text, int start,
                       int end)
{
    ScreenReaderMirror* found = mirror();
    // An empty string stands both for no mirror and for a box that cannot be edited; a successful
    // edit gives a JSON object.
    return found ? found->editFromPage(QString::fromStdString(id), QString::fromStdString(action),
                                       QString::fromStdString(text), start, end)
                         .toStdString()
                 : std::string();
}

// The text box under a point of the page's canvas, in the screen's pixels.
std::string pageTextBoxAt(double x, double y)
{
    ScreenReaderMirror* found = mirror();
    return found ? found->textBoxAt(QPointF(x, y).toPoint()).toStdString() : std::string();
}

// A box's selection as the tree gives it: [start, end, caret].
QJsonArray selectionOf(const QLineEdit& box)
{
    // Without a selection all three numbers are the caret, as selectionStart() would give -1
    // there. With "ell" selected in "hello" the result is [1, 4, 4] when the caret stands at the
    // end of the selection, and [1, 4, 1] when it was selected backwards.
    const int caret = box.cursorPosition();
    if (!box.hasSelectedText())
        return {caret, caret, caret};
    const int start = box.selectionStart();
    return {start, start + int(box.selectedText().size()), caret};
}

// The rectangle as [x, y, width, height], measured from `origin`. A control at (110, 80) of 60 by
// 20 in a window whose frame starts at (100, 50) gives [10, 30, 60, 20].
QJsonArray place(const QRect& rect, QPoint origin = {})
{
    return {rect.x() - origin.x(), rect.y() - origin.y(), rect.width(), rect.height()};
}

// The element a control is in the page, by its accessible role; an empty
// kind where a screen reader should not meet it (a picture without a name).
QString elementKind(const QAccessibleInterface& control)
{
    // Buttons and text boxes keep their kind even without a name, since they can still be used.
    // Anything else counts as text, and a name of blanks alone drops it.
    switch (control.role()) {
    case QAccessible::PushButton:
        return tree::buttonKind;
    case QAccessible::EditableText:
        return tree::textBoxKind;
    case QAccessible::Graphic:
        return control.text(QAccessible::Name).isEmpty() ? QString() : QString(tree::imageKind);
    default:
        return control.text(QAccessible::Name).trimmed().isEmpty() ? QString() : QString(tree::textKind);
    }
}

QJsonObject controlElement(const Form& form, const QAccessibleInterface& control)
{
    QJsonObject element;
    const QAccessible::State state = control.state();
    // The id joins window and control by '/', and the functions called from the page split it at
    // the first '/'. A window's name must therefore hold no slash. The caller has already checked
    // that object() is not null.
    element[tree::id] = form.name() + QLatin1Char('/') + control.object()->objectName();
    element[tree::kind] = elementKind(control);
    element[tree::name] = control.text(QAccessible::Name);
    element[tree::description] = control.text(QAccessible::Description);
    if (control.role() == QAccessible::EditableText) {
        element[tree::value] = control.text(QAccessible::Value);
        if (auto* box = qobject_cast<const QLineEdit*>(control.object()))
            element[tree::selection] = selectionOf(*box);
    }
    element[tree::disabled] = bool(state.disabled);
    element[tree::readOnly] = bool(state.readOnly);
    // An accessible rectangle is in screen coordinates, so the frame's corner is taken off. It has
    // to be the same corner that tree() gives as the window's own place, or the controls would sit
    // beside their pictures.
    element[tree::place] = place(control.rect(), form.frameGeometry().topLeft());
    return element;
}

// The id of the element that should hold the page's focus, taken from the first active window in
// the list; empty when none of them is active.
QString focusId(const QList<Form*>& windows)
{
    QWidget* focused = QApplication::focusWidget();
    for (Form* form : windows) {
        if (!form->isActiveWindow())
            continue;
        // Ids name direct children of a window, so a focused widget nested deeper, or one in
        // another window, is told as the window itself.
        if (focused && focused != form && focused->window() == form && focused->parentWidget() == form)
            return form->name() + QLatin1Char('/') + focused->objectName();
        return form->name();
    }
    return {};
}

}  // namespace

ScreenReaderMirror::ScreenReaderMirror(Registry& registry) : QObject(&registry), registry_(registry)
{
    setObjectName(QStringLiteral("screenReaderMirror"));
    // With one shot at interval 0 the refresh runs when control is back in the event loop, so a
    // burst of events costs one new tree.
    refresh_.setSingleShot(true);
    refresh_.setInterval(0);
    connect(&refresh_, &QTimer::timeout, this, &ScreenReaderMirror::refresh);
    connect(&registry_, &Registry::loadedWindow, this, &ScreenReaderMirror::follow);
    connect(&registry_, &Registry::unloadedWindow, this, &ScreenReaderMirror::forget);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ScreenReaderMirror::focusWindowChanged);
    // The tree carries the screen's geometry, so a change of the screen alone must renew it even
    // though no window has moved.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, &ScreenReaderMirror::scheduleRefresh);
    // Windows loaded before the mirror existed sent their signal when nobody here was listening,
    // so they are picked up by hand.
    for (const QString& name : registry_.names())
        if (registry_.loaded(name))
            follow(name);
    // The call returns the handler it replaces. It is kept so that mirrorEvent can pass events on
    // and the destructor can put it back.
    handedOn_ = QAccessible::installUpdateHandler(&mirrorEvent);
    scheduleRefresh();
}

ScreenReaderMirror::~ScreenReaderMirror()
{
    QAccessible::installUpdateHandler(handedOn_);
}

void ScreenReaderMirror::follow(const QString& name)
{
    // Installing the same filter on a form twice does not make it run twice, so following a window
    // again does no harm.
    if (Form* form = registry_.loaded(name))
        form->installEventFilter(this);
    scheduleRefresh();
}

// An unloaded window leaves the page at once: the program may end with it,
// and nothing is refreshed after that.
void ScreenReaderMirror::forget(const QString& name)
{
    // The result belonged to the window that goes. The count is left as it is, so the next result
    // still gets a new number.
    if (statusWindow_ == name)
        status_.clear();
    refresh();
}

void ScreenReaderMirror::focusWindowChanged(QWindow*)
{
    scheduleRefresh();
}

// Watches without taking anything: it returns false, so the form still gets the event. The filter
// runs before the form has handled it, which is why the tree is not read here but later, from the
// timer.
bool ScreenReaderMirror::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::WindowTitleChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        scheduleRefresh();
        break;
    default:
        break;
    }
    return false;
}

void ScreenReaderMirror::accessibilityEvent(QAccessibleEvent* event)
{
    QObject* source = event->object();
    switch (event->type()) {
    case QAccessible::ObjectShow:
        // An announcer's show event means that it has said something. The count goes up even for
        // the same words, which makes the tree differ from the one handed over before.
        if (auto* announcer = qobject_cast<Announcer*>(source)) {
            status_ = announcer->text();
            statusWindow_ = announcer->window().objectName();
            ++statusCount_;
        } else if (auto* notice = qobject_cast<FaultNotice*>(source)) {
            // A show event repeated for the same notice with the same words is not a new alert.
            // Shown, shown again, hidden and shown once more, a notice gives the counts 1, 1, 2,
            // because hiding clears `alertSource_`.
            if (alert_ != notice->text() || alertSource_ != notice)
                ++alertCount_;
            alert_ = notice->text();
            alertSource_ = notice;
        }
        break;
    case QAccessible::ObjectHide:
        // Hiding a notice clears the alert only if the words are its own; an earlier notice that
        // goes late leaves the newer one's words standing.
        if (source && source == alertSource_) {
            alert_.clear();
            alertSource_ = nullptr;
        }
        break;
    default:
        break;
    }
    // Events of other types come here too, as a changed name, value or state alters the tree.
    // refresh() drops the ones that made no difference.
    scheduleRefresh();
}

void ScreenReaderMirror::scheduleRefresh()
{
    // A timer already waiting will read the state as it is when it fires, so it covers this call
    // as well.
    if (!refresh_.isActive())
        refresh_.start();
}

// The windows a screen reader meets: the visible ones that are not
// minimised, in the task bar's order, which is the order they appeared in.
QList<Form*> ScreenReaderMirror::mirroredWindows() const
{
    QStringList order;
    auto* desktop = registry_.findChild<BrowserDesktop*>(QString(), Qt::FindDirectChildrenOnly);
    if (desktop)
        for (const TaskBar::Button& button : desktop->taskBar().buttons())
            order.append(button.window);
    // Windows without a button on the task bar come after the others, in the registry's order.
    // With buttons B, A and the registry's A, B, C the order is B, A, C.
    for (const QString& name : registry_.names())
        if (!order.contains(name))
            order.append(name);
    QList<Form*> windows;
    for (const QString& name : std::as_const(order)) {
        Form* form = registry_.loaded(name);
        // On a small page only what the desktop draws (the window in use).
        if (form && form->isVisible() && !form->isMinimized() && (!desktop || desktop->drawn(*form)))
            windows.append(form);
    }
    return windows;
}

// Reads everything afresh from the windows and changes nothing, so each call gives the state of
// that moment. Window places are in screen pixels, those of controls count from their window's
// frame.
QString ScreenReaderMirror::tree() const
{
    QJsonObject tree;
    const QList<Form*> windows = mirroredWindows();
    const QScreen* screen = QGuiApplication::primaryScreen();
    tree[tree::screen] = place(screen ? screen->geometry() : QRect());

    QJsonArray windowElements;
    for (Form* form : windows) {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form);
        if (!window)
            continue;
        QJsonObject element;
        element[tree::id] = form->name();
        element[tree::name] = window->text(QAccessible::Name);
        element[tree::description] = window->text(QAccessible::Description);
        element[tree::place] = place(form->frameGeometry());
        // A dialog is read with its texts as it opens.
        element[tree::readsTexts] = window->role() == QAccessible::Dialog;
        QJsonArray controls;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* control = window->child(i);
            // A child without a QObject has no object name to build an id from, and
            // controlElement() would dereference the null pointer.
            if (!control || !control->object() || control->state().invisible)
                continue;
            const QJsonObject inWindow = controlElement(*form, *control);
            if (!inWindow[tree::kind].toString().isEmpty())
                controls.append(inWindow);
        }
        element[tree::controls] = controls;
        windowElements.append(element);
    }
    tree[tree::windows] = windowElements;
    // Takes the same list as the elements above, so that the focus does not name a window that is
    // hidden or minimised.
    tree[tree::focus] = focusId(windows);

    auto* desktop = registry_.findChild<BrowserDesktop*>(QString(), Qt::FindDirectChildrenOnly);
    if (desktop && desktop->taskBar().isVisible()) {
        const TaskBar& bar = desktop->taskBar();
        QJsonObject element;
        element[tree::name] = bar.title();
        // The page's keys for what a window manager gives on a desktop
        // (page.h), told where a pupil finds the windows' buttons.
        element[tree::description] = desktop->words().pageKeys;
        element[tree::place] = place(bar.geometry());
        QJsonArray buttons;
        for (const TaskBar::Button& button : bar.buttons()) {
            QJsonObject buttonElement;
            // The prefix keeps a button's id apart from those of windows and controls, and
            // pressFromPage() tells by it where a press belongs.
            buttonElement[tree::id] = tree::taskBarPrefix + button.window;
            buttonElement[tree::name] = button.caption;
            buttonElement[tree::pressed] = button.active;
            buttonElement[tree::minimised] = button.minimised;
            // A switcher's entry tells its window apart from another of the
            // same caption, as the entry shows it.
            QStringList told;
            if (bar.compact() && !button.detail.isEmpty())
                told.append(button.detail);
            if (button.minimised)
                told.append(desktop->words().minimised);
            // Both parts are optional: detail and state are joined by a comma, one alone stands
            // without it, and with neither the description is empty.
            buttonElement[tree::description] = told.join(QStringLiteral(", "));
            buttonElement[tree::place] = place(button.rect);
            buttons.append(buttonElement);
        }
        element[tree::buttons] = buttons;
        tree[tree::taskBar] = element;
    }

    // A result stays told while its window is on the screen.
    const bool statusShown = std::any_of(windows.cbegin(), windows.cend(),
                                         [this](const Form* form) { return form->name() == statusWindow_; });
    // The words are left out here, not cleared, so a window that is minimised and restored brings
    // back its result under the same count.
    if (!status_.isEmpty() && statusShown)
        tree[tree::status] = QJsonObject{{tree::text, status_}, {tree::count, statusCount_}};
    // Unlike a result, an alert does not depend on a mirrored window; it stays until its notice is
    // hidden.
    if (!alert_.isEmpty()) {
        QJsonObject alert{{tree::text, alert_}, {tree::count, alertCount_}};
        if (auto* notice = qobject_cast<QWidget*>(alertSource_))
            alert[tree::place] = place(notice->geometry());
        tree[tree::alert] = alert;
    }
    // QJsonObject keeps its keys sorted, so an unchanged state gives the same text each time. The
    // comparison in refresh() relies on that.
    return QString::fromUtf8(QJsonDocument(tree).toJson(QJsonDocument::Compact));
}

void ScreenReaderMirror::refresh()
{
    // forget() calls this directly, without the timer. Stopping a waiting one saves a second pass
    // over the same state.
    refresh_.stop();
    const QString now = tree();
    if (now == handed_)
        return;
    handed_ = now;
    // The UTF-8 bytes are a temporary that lives until the call returns; the page's side turns
    // them into a string of its own within the call.
    schoolmath_mirror_update(now.toUtf8().constData());
}

void ScreenReaderMirror::focusFromPage(const QString& id)
{
    const QString windowName = id.section(QLatin1Char('/'), 0, 0);
    // "Form/Box" gives the window "Form" and the control "Box". A bare "Form" leaves this empty,
    // and then the window is brought forward and no control is focused.
    const QString controlName = id.section(QLatin1Char('/'), 1);
    Form* form = registry_.loaded(windowName);
    if (!form || !form->isVisible() || form->isMinimized())
        return;
    // The window comes first, as a control's setFocus() takes effect at once only in an active
    // window.
    if (!form->isActiveWindow()) {
        form->raise();
        form->activateWindow();
    }
    if (controlName.isEmpty())
        return;
    auto* control = form->findChild<QWidget*>(controlName, Qt::FindDirectChildrenOnly);
    // Labels and other controls that the Tab key does not reach keep Qt's focus where it is,
    // though their window has come forward by now.
    if (control && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus))
        control->setFocus(Qt::OtherFocusReason);
}

void ScreenReaderMirror::pressFromPage(const QString& id)
{
    // This has to come before the split below, which would read the prefix as a window's name.
    if (id.startsWith(tree::taskBarPrefix)) {
        if (auto* desktop = registry_.findChild<BrowserDesktop*>(QString(), Qt::FindDirectChildrenOnly))
            desktop->taskBar().bringForward(id.section(QLatin1Char('/'), 1));
        return;
    }
    focusFromPage(id);
    // The control is looked up after the focus has moved, since a change of focus runs handlers
    // that may alter the windows. Every step down to the action may give null and then nothing is
    // pressed.
    Form* form = registry_.loaded(id.section(QLatin1Char('/'), 0, 0));
    auto* control = form ? form->findChild<QWidget*>(id.section(QLatin1Char('/'), 1), Qt::FindDirectChildrenOnly)
                         : nullptr;
    QAccessibleInterface* accessible = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    // An element whose control offers no press action is left with the focus and nothing more.
    if (actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        actions->doAction(QAccessibleActionInterface::pressAction());
}

// The box of a window on the screen that takes the pupil's typing.
shell::TextBox* ScreenReaderMirror::editableBox(const QString& id) const
{
    Form* form = registry_.loaded(id.section(QLatin1Char('/'), 0, 0));
    if (!form || !form->isVisible() || form->isMinimized())
        return nullptr;
    auto* box = form->findChild<shell::TextBox*>(id.section(QLatin1Char('/'), 1), Qt::FindDirectChildrenOnly);
    return box && box->isVisible() && box->isEnabled() && !box->isReadOnly() ? box : nullptr;
}

// Each edit is one change of the box's text, so that a word or a number
// that arrives whole raises one Change, as a paste does.
QString ScreenReaderMirror::editFromPage(const QString& id, const QString& action, const QString& text, int start,
                                         int end)
{
    shell::TextBox* box = editableBox(id);
    if (!box)
        return {};
    // insert(), backspace() and the others work on the box whether it has the focus or not; the
    // focus is moved so that later keys go to the same box.
    if (QApplication::focusWidget() != box)
        focusFromPage(id);
    if (action == QLatin1String("insert")) {
        box->insert(text);
    } else if (action == QLatin1String("replace")) {
        const int length = int(box->text().size());
        // The page's numbers may lie outside the text. `start` is limited first because it is the
        // lower bound for `end`. In "12345", 3 to 99 becomes 3 to 5, and 4 to 2 becomes the empty
        // range at 4.
        start = std::clamp(start, 0, length);
        end = std::clamp(end, start, length);
        // insert() writes over whatever is selected, so selecting the range makes the replacement
        // a single change. For an empty range, setting the caret also drops an older selection
        // that would otherwise be overwritten.
        if (end > start)
            box->setSelection(start, end - start);
        else
            box->setCursorPosition(start);
        // Empty text over a range deletes it; empty text over an empty range only moves the caret.
        if (!text.isEmpty() || end > start)
            box->insert(text);
    } else if (action == QLatin1String("backspace")) {
        box->backspace();
    } else if (action == QLatin1String("delete")) {
        box->del();
    } else if (action == QLatin1String("selectAll")) {
        box->selectAll();
    }
    // The page's tree follows at once, and the element is handed the box as
    // it stands now, so that the keyboard reads the text Qt holds.
    scheduleRefresh();
    // Read back after the edit, since the box may hold something other than what was sent, for
    // example where a length limit cut the text. An unknown action changes nothing and gets the
    // present state.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{tree::value, box->text()}, {tree::selection, selectionOf(*box)}})
            .toJson(QJsonDocument::Compact));
}

QString ScreenReaderMirror::textBoxAt(const QPoint& point) const
{
    // widgetAt() finds the topmost widget, so a box covered by another window at this point is not
    // reported.
    auto* box = qobject_cast<shell::TextBox*>(QApplication::widgetAt(point));
    if (!box || !box->window())
        return {};
    auto* form = qobject_cast<Form*>(box->window());
    // An id can name only a direct child of a form, and the page has no element for a window that
    // is not mirrored.
    if (!form || box->parentWidget() != form || !mirroredWindows().contains(form))
        return {};
    const QString id = form->name() + QLatin1Char('/') + box->objectName();
    return editableBox(id) ? id : QString();
}

// A second call does nothing. The registry owns the mirror as its parent, so nobody else has to
// delete it.
void mirrorForScreenReaders(Registry& registry)
{
    if (!mirror())
        new ScreenReaderMirror(registry);
}

}  // namespace browser

// The page calls these functions by the quoted names, so a name changed here must be changed on
// the page's side as well.
EMSCRIPTEN_BINDINGS(schoolmath_mirror)
{
    emscripten::function("schoolmathMirrorFocus", &browser::pageFocused);
    emscripten::function("schoolmathMirrorPress", &browser::pagePressed);
    emscripten::function("schoolmathMirrorEdit", &browser::pageEdited);
    emscripten::function("schoolmathMirrorTextBoxAt", &browser::pageTextBoxAt);
}
