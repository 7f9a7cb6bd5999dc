// SPDX-License-Identifier: GPL-3.0-or-later
// Random use: seeded sequences of whatever a user can do with what is on
// the screen (clicks and double clicks on controls and anywhere in windows,
// typing and pasting any text, Tab, Enter, Space and editing keys, the close
// box, minimising and restoring, and the clock's ticks), with the forms
// rules checked after every single action.
//
//   MONKEY_SEED=n      one seed only (to replay a failure)
//   MONKEY_SEEDS=n     n seeds (3 by default) from MONKEY_FIRST_SEED (1 by default)
//   MONKEY_ACTIONS=n   actions per seed (15,000 by default)
//   MONKEY_LONG=1      100,000 actions over seeds 1..40 unless the two above say otherwise
//   MONKEY_TRACE=1     prints every action as it is done
#include "system_fixture.h"

#include "shell/form.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimerEvent>
#include <QToolTip>
#include <QWindow>

#include <deque>
#include <random>
#include <set>

using namespace testing;

namespace {

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

bool longRun() { return qEnvironmentVariableIntValue("MONKEY_LONG") > 0; }

int actionsPerSeed() { return environmentNumber("MONKEY_ACTIONS", longRun() ? 100'000 : 15'000); }

const numeric::NumberLocale& localeForSeed(int seed)
{
    static const numeric::NumberLocale* locales[] = {&englishNumbers, &russianNumbers, &germanNumbers};
    return *locales[seed % 3];
}

// The window system's side: a hidden or minimised window takes no input,
// so events the test sends after a click has hidden its window are dropped
// as the window system would drop them. Also notes which boxes got keys.
class InputGate : public QObject {
public:
    std::set<QObject*> typedInto;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            if (auto* window = qobject_cast<QWindow*>(receiver))
                if (!window->isVisible() || (window->windowStates() & Qt::WindowMinimized))
                    return true;
            if (event->type() == QEvent::KeyPress && qobject_cast<shell::TextBox*>(receiver))
                typedInto.insert(receiver);
            break;
        default:
            break;
        }
        return false;
    }
};

// A box's text or a label's caption as it stood before an action.
struct Snapshot {
    QPointer<QWidget> control;
    QPointer<shell::Form> window;
    QString name;  // "window/control"
    QString text;
};

QString textOf(QWidget* control)
{
    if (auto* box = qobject_cast<shell::TextBox*>(control))
        return box->text();
    return static_cast<shell::Label*>(control)->caption();
}

QString shortened(const QString& text)
{
    QString shown = text.left(40);
    for (QChar& c : shown)
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());  // the control pictures
    return text.size() > 40 ? shown + QStringLiteral("...(%1 chars)").arg(text.size()) : shown;
}

class Monkey {
public:
    Monkey(int seed, System& system) : rng_(std::uint64_t(seed) * 0x9E3779B97F4A7C15ull), system_(system)
    {
        qApp->installEventFilter(&gate_);
        connection_ = QObject::connect(&system.registry(), &shell::Registry::loadedWindow,
                                       [this](const QString& name) { onLoaded(name); });
        // The time of day moves with the clock's ticks, a second behind
        // them (a tick's handler runs before the count below takes it in),
        // so the clock keeps its own count and a carry gone wrong shows.
        system_.setTimeOfDay([this] { return clockStart_.addSecs(int(clockTicksSinceLoad_ % 86'400)); });
    }
    ~Monkey()
    {
        QObject::disconnect(connection_);
        qApp->removeEventFilter(&gate_);
    }

    void restart()
    {
        ++restarts_;
        system_.registry().unloadAll();
        settle();
        // Often just before the turn of a minute, an hour or the day, so
        // that the few ticks a run sees go through the carries.
        const int hour = chance(30) ? 23 : int(below(24));
        const int minute = chance(60) ? 59 : int(below(60));
        const int second = chance(70) ? 50 + int(below(10)) : int(below(60));
        clockStart_ = QTime(hour, minute, second);
        system_.start();
        endsSeen_ = system_.endCount();
    }

    // One action; an empty string when every rule still holds.
    QString step(int index)
    {
        index_ = index;
        if (visibleForms().isEmpty())
            restart();
        takeSnapshot();
        gate_.typedInto.clear();
        acted_ = nullptr;
        ticksBefore_ = ticks_;
        act();
        settle();
        return check();
    }

    QString recentActions() const
    {
        QStringList lines;
        for (const QString& line : recent_)
            lines << QStringLiteral("  ") + line;
        return lines.join(QLatin1Char('\n'));
    }

    QString summary() const
    {
        return QStringLiteral("%1 actions, %2 restarts, %3 ends of the system, %4 fault notices, %5 ticks, "
                              "%6 handler writes checked")
            .arg(index_ + 1).arg(restarts_).arg(system_.endCount()).arg(system_.faultCount()).arg(ticks_)
            .arg(writesChecked_)
            + QStringLiteral("; clicks per window:") + clicksPerWindow();
    }

    QString clicksPerWindow() const
    {
        QString counts;
        for (auto it = actionsOn_.begin(); it != actionsOn_.end(); ++it)
            counts += QStringLiteral(" %1 %2").arg(it.key()).arg(it.value());
        return counts;
    }

private:
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : rng_() % n; }
    bool chance(int percent) { return int(below(100)) < percent; }

    template <class T>
    T pick(const QList<T>& list) { return list.at(qsizetype(below(std::uint64_t(list.size())))); }

    void note(const QString& what)
    {
        recent_.push_back(QStringLiteral("#%1 %2").arg(index_).arg(what));
        static const bool trace = qEnvironmentVariableIntValue("MONKEY_TRACE") > 0;
        if (trace)
            qInfo("%s", qPrintable(recent_.back()));
        if (recent_.size() > 12)
            recent_.pop_front();
    }

    // Each load of the clock starts its count afresh; its timer's ticks are
    // counted however they come, the test's own or the real second.
    void onLoaded(const QString& name)
    {
        if (name != names::clock)
            return;
        clockTicksSinceLoad_ = 0;
        shell::Form* clock = system_.registry().loaded(names::clock);
        QObject::connect(clock->timer("Timer1"), &QTimer::timeout, clock, [this] {
            ++ticks_;
            ++clockTicksSinceLoad_;
        });
    }

    QList<shell::Form*> loadedForms() const
    {
        QList<shell::Form*> forms;
        for (const QString& name : system_.registry().names())
            if (shell::Form* form = system_.registry().loaded(name))
                forms << form;
        return forms;
    }

    QList<shell::Form*> visibleForms() const
    {
        QList<shell::Form*> forms;
        for (shell::Form* form : loadedForms())
            if (form->isVisible())
                forms << form;
        return forms;
    }

    // What takes mouse and keys: shown and not minimised.
    QList<shell::Form*> usableForms() const
    {
        QList<shell::Form*> forms;
        for (shell::Form* form : visibleForms())
            if (!(form->windowState() & Qt::WindowMinimized))
                forms << form;
        return forms;
    }

    void takeSnapshot()
    {
        before_.clear();
        for (shell::Form* form : loadedForms()) {
            for (auto* box : form->findChildren<shell::TextBox*>())
                before_.push_back({box, form, form->name() + QLatin1Char('/') + box->objectName(), box->text()});
            for (auto* label : form->findChildren<shell::Label*>())
                before_.push_back({label, form, form->name() + QLatin1Char('/') + label->objectName(),
                                   label->caption()});
        }
    }

    // ---- what the user does

    void act()
    {
        const QList<shell::Form*> usable = usableForms();
        if (usable.isEmpty()) {  // only minimised windows: the task bar is all there is
            restoreFromTaskBar();
            return;
        }
        // The clock stands beside every other window and has nothing to
        // click, so it gets a quarter of a window's share of the actions.
        QList<shell::Form*> weighted;
        for (shell::Form* form : usable)
            for (int i = form->name() == names::clock ? 1 : 4; i > 0; --i)
                weighted << form;
        shell::Form* form = pick(weighted);
        // A pupil who has seen the same windows for long closes one of them
        // (the help window, say, has no button of its own).
        QStringList shown;
        for (shell::Form* visible : visibleForms())
            shown << visible->name();
        if (shown != lastShown_) {
            lastShown_ = shown;
            sameWindowsFor_ = 0;
        } else if (++sameWindowsFor_ > 300) {
            sameWindowsFor_ = 0;
            closeBox();
            return;
        }
        const int roll = int(below(100));
        if (roll < 30)
            clickControl(form, false);
        else if (roll < 42)
            clickControl(form, true);
        else if (roll < 46)
            clickAnywhere(form, false);
        else if (roll < 48)
            clickAnywhere(form, true);
        else if (roll < 52)
            fillBoxes(form);
        else if (roll < 65)
            typeText(form);
        else if (roll < 71)
            paste(form);
        else if (roll < 86)
            pressKey(form);
        else if (roll < 95)
            tick();
        else if (roll < 96)
            closeBox();
        else if (roll < 98)
            minimiseButton(form);
        else
            restoreFromTaskBar();
    }

    QPoint randomPointIn(const QRect& area) { return area.topLeft() + QPoint(int(below(area.width())), int(below(area.height()))); }

    void clickControl(shell::Form* form, bool twice)
    {
        QList<QWidget*> controls;
        for (QWidget* child : form->findChildren<QWidget*>())
            if (child->isVisible())
                controls << child;
        if (controls.isEmpty())
            return clickAnywhere(form, twice);
        QWidget* target = pick(controls);
        // The part of the control inside the window: the rest is cut off.
        const QRect inWindow = QRect(target->mapTo(form, QPoint(0, 0)), target->size()).intersected(form->rect());
        if (inWindow.isEmpty())
            return clickAnywhere(form, twice);
        const QPoint at = randomPointIn(inWindow);
        note(QStringLiteral("%1 %2/%3 at %4,%5").arg(twice ? "double-click" : "click", form->name(),
                                                      target->objectName()).arg(at.x()).arg(at.y()));
        sendClick(form, at, twice);
    }

    void clickAnywhere(shell::Form* form, bool twice)
    {
        const QPoint at = randomPointIn(form->rect());
        note(QStringLiteral("%1 %2 at %3,%4").arg(twice ? "double-click" : "click", form->name()).arg(at.x()).arg(at.y()));
        sendClick(form, at, twice);
    }

    void sendClick(shell::Form* form, QPoint at, bool twice)
    {
        acted_ = form;
        ++actionsOn_[form->name()];
        if (twice)
            drive::doubleClick(*form, at);
        else
            drive::click(*form, at);
    }

    // ---- texts

    QString numberText()
    {
        const numeric::NumberLocale& locale = system_.registry().numberLocale();
        QString text;
        if (chance(20))
            text += chance(50) ? QLatin1Char('-') : QLatin1Char('+');
        const int integerDigits = chance(5) ? int(below(400)) : chance(70) ? int(below(3)) + 1 : int(below(16));
        QString digits;
        for (int i = 0; i < integerDigits; ++i)
            digits += QChar('0' + int(below(10)));
        if (chance(15) && digits.size() > 3) {  // grouped
            const QString group = QString::fromStdString(locale.groupSeparator);
            for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
                digits.insert(at, group);
        }
        text += digits;
        if (chance(30) || integerDigits == 0) {
            text += QString::fromStdString(locale.decimalSeparator);
            for (int i = int(below(12)) + 1; i > 0; --i)
                text += QChar('0' + int(below(10)));
        }
        if (chance(15))
            text += QStringLiteral("E%1%2").arg(chance(50) ? "-" : "+").arg(below(340));
        return text;
    }

    QString junkText()
    {
        static const QStringList pieces = {
            QStringLiteral("абв"), QStringLiteral("Ёж"), QStringLiteral("Решение"), QStringLiteral("😀"),
            QStringLiteral("👍🏽"), QStringLiteral("🧮"), QStringLiteral("\u0301"), QStringLiteral("\u200F"),
            QStringLiteral("\u00A0"), QStringLiteral("\u202F"), QStringLiteral("\u2028"), QStringLiteral("\t"),
            QStringLiteral("\n"), QStringLiteral("\r"), QString(QChar(0x01)), QString(QChar(0x1B)),
            QString(QChar(0x7F)), QString(QChar(0)), QStringLiteral("\uFFFD"), QStringLiteral("\uFEFF"),
            QStringLiteral("e"), QStringLiteral("E"), QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("."),
            QStringLiteral(","), QStringLiteral(" "), QStringLiteral("inf"), QStringLiteral("NaN"),
            QStringLiteral("0x1p3"), QStringLiteral("1e99999"), QStringLiteral("١٢٣"), QStringLiteral("１２"),
            QStringLiteral("%s%n"), QStringLiteral("'; DROP"), QStringLiteral("<b>"), QStringLiteral("&amp;"),
        };
        QString text;
        for (int i = int(below(6)) + 1; i > 0; --i)
            text += chance(40) ? numberText() : pick(pieces);
        return text;
    }

    QString anyText() { return chance(55) ? numberText() : junkText(); }

    // Keys go to the window, which hands them to its focus widget.
    void sendKey(shell::Form* form, Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {})
    {
        form->winId();
        QTest::sendKeyEvent(QTest::Click, form->windowHandle(), key, text, modifiers);
    }

    QString focusName(shell::Form* form) const
    {
        QWidget* focus = form->focusWidget();
        return form->name() + QLatin1Char('/') + (focus ? focus->objectName() : QStringLiteral("-"));
    }

    // Half the time the user first clicks into a box, and mostly selects
    // what it holds so that the typing replaces it.
    void typeText(shell::Form* form)
    {
        const QString text = anyText();
        acted_ = form;
        if (chance(50)) {
            QList<shell::TextBox*> boxes;
            for (auto* box : form->findChildren<shell::TextBox*>())
                if (box->isVisible() && box->isEnabled())
                    boxes << box;
            if (!boxes.isEmpty()) {
                shell::TextBox* box = pick(boxes);
                const QRect inWindow = QRect(box->mapTo(form, QPoint(0, 0)), box->size()).intersected(form->rect());
                if (!inWindow.isEmpty())
                    sendClick(form, randomPointIn(inWindow), false);
            }
        }
        const bool replace = chance(70);
        if (replace)
            sendKey(form, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
        note(QStringLiteral("type \"%1\" into %2%3").arg(shortened(text), focusName(form), replace ? " over all" : ""));
        for (const uint codePoint : text.toUcs4()) {
            const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1);
            const Qt::Key key = codePoint >= 0x20 && codePoint < 0x7F ? QTest::asciiToKey(char(codePoint))
                                                                        : Qt::Key_unknown;
            sendKey(form, key, character);
        }
    }

    // Types a number over the text of each box, as a pupil does before
    // pressing the button; some boxes are left as they are.
    void fillBoxes(shell::Form* form)
    {
        acted_ = form;
        note(QStringLiteral("fill the boxes of %1").arg(form->name()));
        for (auto* box : form->findChildren<shell::TextBox*>()) {
            if (!box->isVisible() || !box->isEnabled() || chance(20))
                continue;
            const QRect inWindow = QRect(box->mapTo(form, QPoint(0, 0)), box->size()).intersected(form->rect());
            if (inWindow.isEmpty() || !form->isVisible())
                continue;
            sendClick(form, randomPointIn(inWindow), false);
            sendKey(form, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
            const QString number = numberText();
            note(QStringLiteral("  type \"%1\" over %2").arg(shortened(number), focusName(form)));
            for (const QChar c : number)
                sendKey(form, c.unicode() < 0x7F ? QTest::asciiToKey(char(c.unicode())) : Qt::Key_unknown, QString(c));
        }
    }

    void paste(shell::Form* form)
    {
        QString text;
        const int kind = int(below(100));
        if (kind < 2)
            text = QString(1 << 20, QLatin1Char('7'));  // a mebibyte of digits
        else if (kind < 4)
            text = QString(1 << 19, QChar(0x0416)) + QString(1 << 18, QLatin1Char('1'));  // a mebibyte of Ж and digits
        else if (kind < 12) {
            text = QString(int(below(60'000)) + 1000, QLatin1Char('9'));
            if (chance(50))
                text.insert(int(below(text.size())), QString::fromStdString(system_.registry().numberLocale().decimalSeparator));
        } else
            text = anyText();
        acted_ = form;
        QGuiApplication::clipboard()->setText(text);
        note(QStringLiteral("paste \"%1\" into %2").arg(shortened(text), focusName(form)));
        if (chance(30))
            sendKey(form, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);  // replace everything
        sendKey(form, Qt::Key_V, QStringLiteral("v"), Qt::ControlModifier);
    }

    void pressKey(shell::Form* form)
    {
        struct Key {
            Qt::Key key;
            const char* text;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        };
        static const Key keys[] = {
            {Qt::Key_Tab, "\t", {}, "Tab"},          {Qt::Key_Tab, "\t", {}, "Tab"},
            {Qt::Key_Backtab, "", Qt::ShiftModifier, "Shift+Tab"},
            {Qt::Key_Return, "\r", {}, "Enter"},     {Qt::Key_Enter, "\r", Qt::KeypadModifier, "keypad Enter"},
            {Qt::Key_Space, " ", {}, "Space"},       {Qt::Key_Space, " ", {}, "Space"},
            {Qt::Key_Backspace, "\b", {}, "Backspace"}, {Qt::Key_Delete, "\x7f", {}, "Delete"},
            {Qt::Key_A, "a", Qt::ControlModifier, "Ctrl+A"}, {Qt::Key_X, "x", Qt::ControlModifier, "Ctrl+X"},
            {Qt::Key_C, "c", Qt::ControlModifier, "Ctrl+C"}, {Qt::Key_Z, "z", Qt::ControlModifier, "Ctrl+Z"},
            {Qt::Key_Z, "Z", Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
            {Qt::Key_Home, "", {}, "Home"},          {Qt::Key_End, "", {}, "End"},
            {Qt::Key_Left, "", Qt::ShiftModifier, "Shift+Left"}, {Qt::Key_Escape, "\x1b", {}, "Escape"},
        };
        const Key& key = keys[below(std::size(keys))];
        acted_ = form;
        note(QStringLiteral("%1 in %2").arg(QLatin1String(key.name), focusName(form)));
        sendKey(form, key.key, QLatin1String(key.text), key.modifiers);
    }

    // ---- the window frame, the task bar and the timer

    void tick()
    {
        shell::Form* clock = system_.registry().loaded(names::clock);
        QTimer* timer = clock ? clock->timer("Timer1") : nullptr;
        if (!timer || !timer->isActive()) {
            note(QStringLiteral("no clock to tick"));
            return;
        }
        note(QStringLiteral("tick"));
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
    }

    void closeBox()
    {
        const QList<shell::Form*> visible = visibleForms();
        shell::Form* form = pick(visible);
        note(QStringLiteral("close box of %1").arg(form->name()));
        form->close();
    }

    void minimiseButton(shell::Form* form)
    {
        if (!(form->windowFlags() & Qt::WindowMinimizeButtonHint)) {
            note(QStringLiteral("no minimise button on %1").arg(form->name()));
            return;
        }
        note(QStringLiteral("minimise button of %1").arg(form->name()));
        form->setWindowState(form->windowState() | Qt::WindowMinimized);
    }

    void restoreFromTaskBar()
    {
        QList<shell::Form*> minimised;
        for (shell::Form* form : visibleForms())
            if (form->windowState() & Qt::WindowMinimized)
                minimised << form;
        if (minimised.isEmpty()) {
            note(QStringLiteral("nothing in the task bar to restore"));
            return;
        }
        shell::Form* form = pick(minimised);
        note(QStringLiteral("restore %1 from the task bar").arg(form->name()));
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    }

    // ---- the rules

    QString check()
    {
        shell::Registry& registry = system_.registry();

        // One widget per name, and it is the registry's; the window system
        // sees the same visible and minimised state as the widget.
        for (const QString& name : registry.names()) {
            const QList<QWidget*> found = windows(name);
            if (found.size() > 1)
                return QStringLiteral("%1 widgets named %2").arg(found.size()).arg(name);
            shell::Form* form = registry.loaded(name);
            if (form != (found.isEmpty() ? nullptr : found.first()))
                return QStringLiteral("%1: the registry's window is not the one on the screen").arg(name);
            if (!form || !form->windowHandle())
                continue;
            if (form->windowHandle()->isVisible() != form->isVisible())
                return QStringLiteral("%1: widget and native window disagree about being visible").arg(name);
            if (bool(form->windowHandle()->windowStates() & Qt::WindowMinimized)
                != bool(form->windowState() & Qt::WindowMinimized))
                return QStringLiteral("%1: widget and native window disagree about being minimised").arg(name);
        }
        // An unloaded window is gone once its last event is done.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<shell::Form*>(top))
                if (registry.loaded(form->name()) != form)
                    return QStringLiteral("an unloaded %1 is still there (%2)")
                        .arg(form->name(), form->isVisible() ? "visible" : "hidden");

        // The end of the system is reached exactly when nothing is visible.
        const bool ended = system_.endCount() > endsSeen_;
        endsSeen_ = system_.endCount();
        if (ended != visibleForms().isEmpty())
            return ended ? QStringLiteral("the end of the system came while a window is visible")
                         : QStringLiteral("nothing is visible and the end of the system did not come");

        // Only the window acted on changes its texts; the clock's labels
        // change on ticks. A text a handler wrote (one nobody typed into)
        // reads back as a number and is written as NumberToText writes it.
        const bool ticked = ticks_ > ticksBefore_;
        for (const Snapshot& was : before_) {
            if (!was.control || !was.window || registry.loaded(was.window->name()) != was.window)
                continue;  // unloaded, or loaded afresh with its stored texts
            const QString now = textOf(was.control);
            if (now == was.text)
                continue;
            const bool clockLabel = was.window->name() == names::clock;
            if (clockLabel ? !ticked : was.window != acted_)
                return QStringLiteral("%1 changed from \"%2\" to \"%3\" although %4")
                    .arg(was.name, shortened(was.text), shortened(now),
                         clockLabel ? QStringLiteral("the clock did not tick")
                                    : QStringLiteral("the action was on another window"));
            if (gate_.typedInto.count(was.control) || clockLabel)
                continue;
            if (now.isEmpty() && was.window->name() == names::calculator)
                continue;  // "Очистить"
            ++writesChecked_;
            try {
                const double value = numeric::TextToNumber(now.toStdString(), registry.numberLocale());
                const QString canonical = QString::fromStdString(numeric::NumberToText(value, registry.numberLocale()));
                if (canonical != now)
                    return QStringLiteral("%1 was written as \"%2\", which NumberToText writes \"%3\"")
                        .arg(was.name, shortened(now), canonical);
            } catch (const numeric::NumericFault& fault) {
                return QStringLiteral("%1 was written as \"%2\", which does not read back (%3)")
                    .arg(was.name, shortened(now), QLatin1String(fault.what()));
            }
        }
        return checkClock();
    }

    // Two digits each, in range, and exactly the loaded time plus one
    // second for every tick since.
    QString checkClock()
    {
        if (!system_.registry().loaded(names::clock))
            return {};
        static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{2}$"));
        const QString labels[] = {text(names::clock, QStringLiteral("Label3")), text(names::clock, QStringLiteral("Label2")),
                                  text(names::clock, QStringLiteral("Label1"))};
        const int limits[] = {23, 59, 59};
        for (int i = 0; i < 3; ++i)
            if (!twoDigits.match(labels[i]).hasMatch() || labels[i].toInt() > limits[i])
                return QStringLiteral("the clock shows %1:%2:%3").arg(labels[0], labels[1], labels[2]);
        const QString expected = clockStart_.addSecs(int(clockTicksSinceLoad_ % 86'400)).toString(QStringLiteral("HH:mm:ss"));
        const QString shown = labels[0] + QLatin1Char(':') + labels[1] + QLatin1Char(':') + labels[2];
        if (shown != expected)
            return QStringLiteral("the clock shows %1 after %2 ticks from %3, not %4")
                .arg(shown).arg(clockTicksSinceLoad_).arg(clockStart_.toString(QStringLiteral("HH:mm:ss")), expected);
        return {};
    }

    std::mt19937_64 rng_;
    System& system_;
    InputGate gate_;
    QMetaObject::Connection connection_;
    QTime clockStart_{12, 0, 0};
    qint64 ticks_ = 0;
    qint64 ticksBefore_ = 0;
    qint64 clockTicksSinceLoad_ = 0;
    int endsSeen_ = 0;
    int restarts_ = 0;
    int index_ = 0;
    qint64 writesChecked_ = 0;
    QPointer<shell::Form> acted_;
    std::vector<Snapshot> before_;
    std::deque<QString> recent_;
    QMap<QString, int> actionsOn_;
    QStringList lastShown_;
    int sameWindowsFor_ = 0;
};

// The offscreen platform cannot stack windows and says so each time a
// fault notice is raised above its window; that says nothing about us.
QtMessageHandler previousHandler = nullptr;

void dropStackingWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support raise()"))
        return;
    previousHandler(type, context, message);
}

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(dropStackingWarnings);
    }

    void randomUse_data();
    void randomUse();
};

void MonkeyTest::randomUse_data()
{
    QTest::addColumn<int>("seed");
    const int only = environmentNumber("MONKEY_SEED", 0);
    if (only > 0) {
        QTest::addRow("seed %d", only) << only;
        return;
    }
    const int first = environmentNumber("MONKEY_FIRST_SEED", 1);
    const int seeds = environmentNumber("MONKEY_SEEDS", longRun() ? 40 : 3);
    for (int seed = first; seed < first + seeds; ++seed)
        QTest::addRow("seed %d", seed) << seed;
}

void MonkeyTest::randomUse()
{
    QFETCH(int, seed);
    const int actions = actionsPerSeed();
    qInfo("monkey: seed %d, %d actions (replay: MONKEY_SEED=%d MONKEY_ACTIONS=%d)", seed, actions, seed, actions);

    System system(localeForSeed(seed));
    Monkey monkey(seed, system);
    for (int index = 0; index < actions; ++index) {
        const QString problem = monkey.step(index);
        if (!problem.isEmpty()) {
            const QString report = QStringLiteral("seed %1, action %2: %3\nlast actions:\n%4\nreplay: MONKEY_SEED=%1 "
                                                  "MONKEY_ACTIONS=%5 tests/tst_monkey")
                                       .arg(seed).arg(index).arg(problem, monkey.recentActions()).arg(index + 1);
            QFAIL(qPrintable(report));
        }
    }
    qInfo("monkey: seed %d: %s", seed, qPrintable(monkey.summary()));
}

// A seed of a long run takes minutes, beyond QtTest's five-minute watchdog
// under the sanitizers; an hour still tells a hang from slowness.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "3600000");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    MonkeyTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_monkey.moc"
