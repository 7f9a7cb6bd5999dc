// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/registry.h"

#include "shell/announcer.h"
#include "shell/form.h"
#include "shell/window_system.h"

#include <QCoreApplication>
#include <QTimer>


namespace shell {

// Keeps one entry per window name and builds the window lazily: an operation goes through
// reference(), which returns the live form or builds it, connects its signals and raises Load.
// Unloading clears the entry at once but destroys the form later, so the same name can be loaded
// again meanwhile. Operations that can change what is visible schedule one deferred check, which
// ends the program when no window is left showing. The set must be defined before a window is
// named.
Registry& Registry::instance()
{
    static Registry registry;
    return registry;
}

void Registry::define(const QList<Definition>& windows, const DescriptionReader& read, const SetCheck& check)
{
    // The new set is gathered in locals, and the members change only after the last check that can
    // throw.
    QHash<QString, Entry> entries;
    QStringList order;
    for (const auto& window : windows) {
        Q_ASSERT_X(window.build, "Registry::define", qPrintable(window.name));
        WindowDescription description = read(window.name);
        for (const ControlUse& use : window.controls)
            requireControl(description, use, QStringLiteral("the window's code"));
        entries.insert(window.name, Entry{std::move(description), window.build, nullptr});
        order.append(window.name);
    }
    // This needs a second pass, since a window may name one that comes later in the list.
    for (const auto& name : std::as_const(order))
        for (const QString& next : entries[name].description.keyboardPassesTo)
            if (!entries.contains(next))
                throw DescriptionError(descriptionFile(name),
                                       QStringLiteral("keyboardPassesTo: %1 is not a window of the program").arg(next));
    if (check)
        check([&entries](const QString& name) -> const WindowDescription* {
            const auto it = entries.constFind(name);
            return it == entries.cend() ? nullptr : &it->description;
        });
    // Unloading looks names up in the old entries and order, so it has to come before both are
    // replaced.
    unloadAll();
    entries_ = std::move(entries);
    order_ = std::move(order);
}

Registry::Entry& Registry::entry(const QString& name)
{
    // The name must belong to the defined set; loaded() is the lookup that accepts an unknown one
    // and gives null.
    auto it = entries_.find(name);
    Q_ASSERT_X(it != entries_.end(), "Registry", qPrintable(name));
    return *it;
}

const Registry::Entry& Registry::entry(const QString& name) const
{
    auto it = entries_.find(name);
    Q_ASSERT_X(it != entries_.end(), "Registry", qPrintable(name));
    return *it;
}

const WindowDescription& Registry::description(const QString& name) const
{
    return entry(name).description;
}

Form* Registry::loaded(const QString& name) const
{
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->form.data();
}

Form& Registry::reference(const QString& name)
{
    Entry& window = entry(name);
    if (window.form)
        return *window.form;

    Form* form = nullptr;
    {
        const QuietToScreenReaders quiet;
        form = window.build(window.description, locale_);
    }
    // Stored before Load is raised, so that a Load handler that refers to its own window gets this
    // form instead of building a second.
    window.form = form;
    form->setNoticeOptions(noticeOptions_);
    connect(form, &Form::closeRequested, this, [this, name] { unload(name); });
    connect(form, &Form::faultShown, this, [this, name](QWidget* control, numeric::FaultKind kind) {
        emit faultShown(name, control->objectName(), kind);
    });
    connect(form, &Form::keyboardPassed, this, [this, name] { passKeyboard(name); });
    // Moves the name to the front without duplicating it: with A, B, C in the list, activating C
    // gives C, A, B.
    connect(form, &Form::activated, this, [this, name] {
        lastActive_.removeOne(name);
        lastActive_.prepend(name);
    });
    emit loadedWindow(name);
    emit form->Load();
    return *form;
}

void Registry::setNoticeOptions(const NoticeOptions& options)
{
    noticeOptions_ = options;
    for (const auto& window : std::as_const(entries_))
        if (window.form)
            window.form->setNoticeOptions(options);
}

void Registry::show(const QString& name)
{
    Form& form = reference(name);
    // Qt counts a minimised window as visible, so showing one neither restores nor raises it.
    if (!form.isVisible()) {
        if (showWindow_)
            showWindow_(form);
        else
            form.show();  // a minimised window is shown minimised
        if (stacking_) {
            form.raise();
            form.activateWindow();
        }
    }
    scheduleEndCheck();
}

void Registry::hide(const QString& name)
{
    reference(name).hide();
    scheduleEndCheck();
}

void Registry::minimise(const QString& name)
{
    Form& form = reference(name);
    permitProgramMinimise(form);
    // Swaps the maximised flag for the minimised one and keeps the others; a hidden window stays
    // hidden and takes the state when it is next shown.
    form.setWindowState((form.windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    scheduleEndCheck();
}

void Registry::setCaption(const QString& name, const QString& caption)
{
    reference(name).setWindowTitle(caption);
}

void Registry::unload(const QString& name)
{
    Entry& window = entry(name);
    if (!window.form)
        return;
    Form* form = window.form;
    // Cleared first, so a nested unload of this name returns early and a new reference builds a
    // fresh form.
    window.form = nullptr;
    lastActive_.removeOne(name);
    // The window may be unloaded from inside one of its own events (its
    // close box), so it is destroyed once that event is done; until then it
    // is hidden, nameless, deaf and its timers are stopped.
    for (auto* timer : form->findChildren<QTimer*>())
        timer->stop();
    // The connected handlers work by name, so a late signal from this form could otherwise unload
    // its successor or put the name back into lastActive_.
    form->disconnect(this);
    form->hide();
    form->setObjectName(QString());
    form->setEnabled(false);
    form->deleteLater();
    emit unloadedWindow(name);
    scheduleEndCheck();
}

void Registry::unloadAll()
{
    for (const auto& name : order_)
        unload(name);
}

// A window without a control hands the keyboard to the first window shown
// of those its description names, else to the one active last before it,
// as Alt+Tab would: raised and active, with its own focus. It shows, hides
// and restores nothing.
void Registry::passKeyboard(const QString& from)
{
    // With B named in the description and A, C active last, a pass from A tries B, skips A itself,
    // then tries C.
    const QStringList candidates = entry(from).description.keyboardPassesTo + lastActive_;
    for (const QString& name : candidates) {
        Form* form = loaded(name);
        if (name == from || !form || !form->isVisible() || form->isMinimized())
            continue;
        if (stacking_)
            form->raise();
        form->activateWindow();
        return;
    }
}

void Registry::scheduleEndCheck()
{
    if (endCheckPending_)
        return;
    // However many operations run within one event, they share a single check, made after control
    // returns to the event loop.
    endCheckPending_ = true;
    QTimer::singleShot(0, this, &Registry::endIfNothingVisible);
}

void Registry::endIfNothingVisible()
{
    // Reset before anything else, so that operations run by the end handler can schedule a new
    // check.
    endCheckPending_ = false;
    for (const auto& window : std::as_const(entries_))
        if (window.form && window.form->isVisible())
            return;
    // A handler set by the program replaces the whole default ending: no window is unloaded here,
    // ending() is not raised and the application is not told to quit.
    if (endOfSystem_) {
        endOfSystem_();
        return;
    }
    unloadAll();
    emit ending();
    QCoreApplication::quit();
}

}  // namespace shell
