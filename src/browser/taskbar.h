// SPDX-License-Identifier: GPL-3.0-or-later
// The task bar of the program in a web page, where no desktop gives one.
#pragma once

#include <QRasterWindow>
#include <QStringList>

namespace shell {
class Form;
class Registry;
}  // namespace shell

namespace browser {

// Along the bottom edge of the page: a button for each visible window of the
// program, a minimised one included, with the window's icon and caption, in
// the order the windows appeared; the active window's button is pressed in.
// A click on a minimised window's button restores it, raised and active; on
// another's, it activates that window; on the active one's, it minimises
// the window where the window has a minimise button.
//
// It is the runtime's window, not one of the program's: a plain Qt window
// rather than a widget, so it is none of the application's top-level
// widgets and never counts as a visible window. It stays above the program's
// windows and never keeps the activation: the window that had it gets it
// back.
class TaskBar : public QRasterWindow {
    Q_OBJECT
public:
    // Named `title`, as a screen reader tells it.
    TaskBar(shell::Registry& registry, const QString& title);

    static constexpr int barHeight = 28;

    // On a small page the bar is a switcher: taller, `height` pixels, its
    // entries showing beneath the caption the first words of the window's
    // description, so that two windows of one caption are told apart.
    void setCompact(bool compact, int height);
    bool compact() const { return compact_; }
    // The least height a switcher's two lines need.
    int compactMinimumHeight() const;

    // What the bar shows, button by button from the left.
    struct Button {
        QString window;  // its registry name
        QString caption;
        QString detail;  // the first words of the window's description
        QRect rect;      // in the bar
        bool active;
        bool minimised;
    };
    QList<Button> buttons() const;

    // Puts the window to the front as its button does: restored when
    // minimised, raised and active.
    void bringForward(const QString& name);

    // The windows that were active, the latest first.
    const QStringList& recentlyActive() const { return lastActive_; }

signals:
    // A window was put to the front by its button or the page's keys.
    void broughtForward(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const QString& name);
    void forget(const QString& name);
    void focusWindowChanged(QWindow* window);
    void giveActivationBack();
    void standAlongScreen();
    QString buttonAt(QPoint point) const;
    shell::Form* form(const QString& name) const;

    shell::Registry& registry_;
    QStringList order_;  // the windows that have a button
    QString active_;     // the window whose button is pressed in, if any
    QStringList lastActive_;  // the windows that were active, the latest first
    QString pressed_;    // the button the mouse went down on
    bool givingBack_ = false;  // the bar has the activation and gives it back
    bool compact_ = false;
    int height_ = barHeight;
};

}  // namespace browser
