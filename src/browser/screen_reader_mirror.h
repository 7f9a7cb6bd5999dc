// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in the web page. Qt draws every window into one
// canvas, of which a browser can tell a screen reader nothing; the program
// keeps a tree of HTML elements beside the canvas in step with the windows,
// and the browser hands that tree to whichever screen reader reads the page.
#pragma once

#include <QAccessible>

#include <QObject>
#include <QString>
#include <QTimer>

class QAccessibleEvent;
class QWindow;

namespace shell {
class Form;
class Registry;
class TextBox;
}  // namespace shell

namespace browser {

// The page's tree, made from the windows' accessible interfaces (their
// roles, names, descriptions and reading order, as a desktop screen reader
// finds them) and kept up by their accessibility events:
// - each visible window that is not minimised, as a dialog named by its
//   caption, over its place on the canvas; its controls inside it in
//   reading order: a button as a button, a text box as a text input with its
//   text (so that a screen reader passes typing on to the page), a label as
//   its text, a named picture as an image, each over its own place;
// - the task bar as a tool bar of buttons, one for each of its windows;
// - a result said as it is written, in a status region, and a fault notice
//   in an alert, spoken as they appear.
// The page's focus stands on the element of the control that has Qt's focus,
// or on the active window's where no control has it; when a screen reader
// moves the page's focus, Qt's focus follows. The elements are invisible and
// let every click through to the canvas; the keys typed on one are Qt's.
// A text box's element is the page's editable element for that box: what
// reaches it without a key (an on-screen keyboard's text, an input method's
// composition, dictation, a paste) is handed to the box as one edit, and
// the element keeps the box's text and selection.
class ScreenReaderMirror : public QObject {
    Q_OBJECT
public:
    explicit ScreenReaderMirror(shell::Registry& registry);
    ~ScreenReaderMirror() override;

    // The page's tree as it should stand now: what is handed to the page.
    QString tree() const;

    // From the page: its focus moved to the element `id` (a window's name,
    // or a window's and a control's joined by '/'), or a screen reader
    // pressed the element (a button, a box, or a task-bar button "taskbar/NAME").
    void focusFromPage(const QString& id);
    void pressFromPage(const QString& id);

    // From the page: what an on-screen keyboard, an input method, dictation
    // or a paste gave the text box `id`, as one edit of the box, which takes
    // the focus first. `action` is "insert" (text at the caret, over the
    // selection, as a paste puts it), "replace" (the characters from start
    // to end by text), "backspace", "delete" or "selectAll". Returns the
    // box's text and selection after it ({value, selection}, as the tree
    // gives them), empty where there is no such box to edit.
    QString editFromPage(const QString& id, const QString& action, const QString& text, int start, int end);
    // The id of the text box at a point of the screen that a pupil can type
    // into, or an empty one.
    QString textBoxAt(const QPoint& point) const;

    // One of the application's accessibility events.
    void accessibilityEvent(QAccessibleEvent* event);
    // The handler that was installed before the mirror's, which still hears every event.
    QAccessible::UpdateHandler handedOn() const { return handedOn_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAccessible::UpdateHandler handedOn_ = nullptr;
    void follow(const QString& name);
    void forget(const QString& name);
    void focusWindowChanged(QWindow* window);
    void scheduleRefresh();
    void refresh();
    QList<shell::Form*> mirroredWindows() const;
    shell::TextBox* editableBox(const QString& id) const;

    shell::Registry& registry_;
    QTimer refresh_;
    QString handed_;  // the tree the page holds
    // What was said last: the result and the fault notice, each with a count
    // so that the same words said again are spoken again.
    QString status_;
    QString statusWindow_;
    int statusCount_ = 0;
    QString alert_;
    int alertCount_ = 0;
    QObject* alertSource_ = nullptr;  // the notice whose words the alert holds
};

// Sets the page's tree up for the registry's windows, once, before any window
// is built.
void mirrorForScreenReaders(shell::Registry& registry);

}  // namespace browser
