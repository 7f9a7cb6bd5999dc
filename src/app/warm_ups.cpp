// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/warm_ups.h"

#include "shell/registry.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImageReader>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <utility>

#ifdef SCHOOLMATH_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace app {

FontConfigWarmUp::FontConfigWarmUp()
{
#ifdef SCHOOLMATH_HAVE_FONTCONFIG
    // fontconfig is thread-safe; Qt's own FcInit() then finds it done.
    thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    if (thread_.joinable())
        thread_.join();
}

namespace {

// Waits for the prompt's first paint, readies what follows once that paint is
// flushed, and goes.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget& prompt, std::function<void()> first) : QObject(&prompt), first_(std::move(first))
    {
        prompt.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Runs once this paint is done and flushed to the screen.
            QTimer::singleShot(0, this, [this] {
                if (first_)
                    first_();
                readyImageReaders();
                readyApplicationFont();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> first_;

    static void readyImageReaders()
    {
        const shell::Registry& registry = shell::Registry::instance();
        QSet<QString> pictures;
        for (const QString& name : registry.names()) {
            const shell::WindowDescription& description = registry.description(name);
            if (!description.icon.isEmpty())
                pictures.insert(description.icon);
            for (const auto& control : description.controls)
                if (!control.picture.isEmpty())
                    pictures.insert(control.picture);
        }
        for (const QString& picture : std::as_const(pictures))
            QImageReader(picture).canRead();
    }

    // Every text box is made in the application's font before it gets its
    // own, and Qt loads a font, with fontconfig's list of fallback faces,
    // the first time it lays text out in it. The windows' own fonts are left
    // to their first builds: loading them all would add 2.5 MB to the peak
    // memory for under a millisecond of any one build.
    static void readyApplicationFont()
    {
        QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Яz1"));
    }
};

}  // namespace

void readyAfterFirstFrame(QWidget& prompt, std::function<void()> first)
{
    new AfterFirstFrame(prompt, std::move(first));
}

}  // namespace app
