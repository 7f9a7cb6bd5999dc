// SPDX-License-Identifier: GPL-3.0-or-later
// The control kinds a window is built from: command button, text box,
// label, image (timers are plain QTimers). Each is a Qt widget whose
// objectName is the control's name; the signals are the events handlers
// bind to, named as the events are.
#pragma once

#include "shell/description.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace shell {

QRect pixelRect(const ControlDescription& control);

// A standard push button whose caption breaks between words onto further
// lines when it is wider than the button. Space and Enter click it.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    CommandButton(const ControlDescription& description, QWidget* parent);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// A one-line box. A mouse click is a Click on its release; a double click
// is the Click of its first click, then DblClick. Change is raised inside
// every write or edit that makes the text different.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    TextBox(const ControlDescription& description, QWidget* parent);

    // What Return (or Enter) in the box does: nothing of the box's own, or
    // the gesture that its window's handler waits for, raised as the mouse
    // raises it: a Click, or a double click's Click then DblClick. Space
    // types a blank whatever this says.
    enum class ReturnKey { Nothing, Click, DoubleClick };
    void setReturnKey(ReturnKey gesture) { returnKey_ = gesture; }
    ReturnKey returnKey() const { return returnKey_; }

    // Replaces the text; an equal text is left alone and raises no Change.
    // Either way the box then shows the text from its first character.
    void write(const QString& text);

signals:
    void Click();
    void DblClick();
    void Change();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyColors();
    ColorWord backColor_;
    ReturnKey returnKey_ = ReturnKey::Nothing;
    bool releaseEndsDoubleClick_ = false;
    QString changedText_;  // the text as of the last Change
};

// Plain text on its own background, wrapped at its width and cut off at
// its height; leading blanks show. It takes every click it gets, so a
// click never reaches a control beneath it.
class Label : public QLabel {
    Q_OBJECT
public:
    Label(const ControlDescription& description, QWidget* parent);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyColors();
    ColorWord backColor_;
};

// A picture at its own size from the top left corner, cut off at the edges.
class Image : public QLabel {
    Q_OBJECT
public:
    Image(const ControlDescription& description, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace shell
