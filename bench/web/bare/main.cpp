// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the program's page is measured against in a browser: the
// desktop benchmarks' bare window (bench/baseline), built against the same
// Qt with the same flags and served the same way. When its first frame is
// on the canvas it leaves the same performance mark the program leaves
// after the start prompt's first frame, so one harness times both.
#include "baseline/baseline_window.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <emscripten/val.h>

namespace {

// Marks the first frame once: Qt paints a window while the compositor
// delivers its update, and composes the frame onto the canvas before the
// event loop runs again, so a call queued from the first paint sees the
// frame drawn.
class FirstFrameMark : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            seen_ = true;
            QTimer::singleShot(0, this, [] {
                emscripten::val::global("performance").call<void>("mark", std::string("schoolmath-first-frame"));
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    FirstFrameMark mark;
    application.installEventFilter(&mark);
    QWidget* window = buildBaselineWindow();
    // show() would make the window fill the page; the program's windows keep
    // their places, and so does this one.
    window->setVisible(true);
    return application.exec();
}
