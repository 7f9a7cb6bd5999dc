// SPDX-License-Identifier: GPL-3.0-or-later
// The registry of the program's windows, the one piece of shared state: each
// window by name, its description, whether it is loaded, and the window
// operations Show, Hide, Minimise, Set caption and Unload.
#pragma once

#include "numeric/number_text.h"
#include "shell/description.h"
#include "shell/fault_notice.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace shell {

class Form;

class Registry : public QObject {
    Q_OBJECT
public:
    // Builds a window from its description, bound to whatever the program
    // ties to it; every window has one. The registry raises the window's Load
    // event once the builder is done.
    using Builder = std::function<Form*(const WindowDescription&, const numeric::NumberLocale&)>;

    // One window of the set: its name, how it is built and the controls its
    // code uses.
    struct Definition {
        QString name;
        Builder build;
        std::vector<ControlUse> controls;
    };
    using DescriptionReader = std::function<WindowDescription(const QString& name)>;
    // A window's description by name, null when the set has no such window.
    using DescriptionOf = std::function<const WindowDescription*(const QString& name)>;
    // A check of the whole set; throws DescriptionError.
    using SetCheck = std::function<void(const DescriptionOf& described)>;

    static Registry& instance();

    // Defines the set of windows. Reads every description and checks that
    // it holds the controls its window's code uses, then runs `check` on the
    // whole set, so that a broken one is found at start-up; throws
    // DescriptionError, and then keeps the set it had.
    void define(const QList<Definition>& windows, const DescriptionReader& read = loadDescription,
                const SetCheck& check = {});
    QStringList names() const { return order_; }
    const WindowDescription& description(const QString& name) const;

    void setNumberLocale(const numeric::NumberLocale& locale) { locale_ = locale; }
    const numeric::NumberLocale& numberLocale() const { return locale_; }

    // How the windows' fault notices behave, in every window loaded now
    // and later.
    void setNoticeOptions(const NoticeOptions& options);
    const NoticeOptions& noticeOptions() const { return noticeOptions_; }

    // Whether the window system stacks windows: a window shown is then
    // raised and made active, and one handed the keyboard raised. A window
    // system without stacking (Qt's offscreen platform, which says so at
    // every raise) activates what it shows by itself.
    void setWindowStacking(bool stacking) { stacking_ = stacking; }

    // The window operations; each of the first four loads the window first.
    void show(const QString& name);
    void hide(const QString& name);
    void minimise(const QString& name);
    void setCaption(const QString& name, const QString& caption);
    void unload(const QString& name);

    // The live window, or null when it is not loaded.
    Form* loaded(const QString& name) const;
    // Loads the window when it is not loaded, and gives it.
    Form& reference(const QString& name);

    void unloadAll();

    // What happens when, after an event, no window is visible any more (a
    // minimised one counts as visible). Quits the application by default.
    void setEndOfSystem(std::function<void()> end) { endOfSystem_ = std::move(end); }

    // How a hidden window is shown; Qt's show() unless a desktop that places
    // windows itself (a web page's) gives its own.
    void setShowWindow(std::function<void(Form&)> show) { showWindow_ = std::move(show); }

signals:
    // The program ends by default: every window is unloaded, and it quits
    // once this is handled.
    void ending();
    void loadedWindow(const QString& name);
    void unloadedWindow(const QString& name);
    void faultShown(const QString& window, const QString& control, numeric::FaultKind kind);

private:
    struct Entry {
        WindowDescription description;
        Builder build;
        QPointer<Form> form;
    };
    Entry& entry(const QString& name);
    const Entry& entry(const QString& name) const;
    void scheduleEndCheck();
    void endIfNothingVisible();
    void passKeyboard(const QString& from);

    QHash<QString, Entry> entries_;
    QStringList order_;
    QStringList lastActive_;  // loaded windows, the one active last first
    numeric::NumberLocale locale_{".", ","};
    NoticeOptions noticeOptions_;
    bool stacking_ = true;
    std::function<void()> endOfSystem_;
    std::function<void(Form&)> showWindow_;
    bool endCheckPending_ = false;
};

}  // namespace shell
