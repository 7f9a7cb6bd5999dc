// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every window of the program to NAME.png, each tool window with a
// worked example typed and computed through its own controls, so that the
// pictures show what a user sees. Run under the offscreen platform; with
// QT_ENABLE_HIGHDPI_SCALING=0 a picture has one pixel per layout pixel.
//
//   schoolmath_gallery [--menu] [--scenes] OUTPUT_DIR
//
// --menu also renders the context menu of a text box (context_menu.png),
// where Qt's own texts show.
//
// Then desktop_main.png: the windows a user has on screen after "Ok", each at
// its stored place on a 1280x800 desktop. With --scenes it renders only
// scene_*.png instead, the pictures the software centres show: the windows
// a user has on screen after a few clicks, side by side with a little
// desktop around them, at the screen's device pixel ratio.

#include "drive.h"
#include "shell/form.h"
#include "shell/number_locale.h"
#include "shell/registry.h"
#include "app/startup.h"
#include "app/window_names.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QtMath>

#include <algorithm>
#include <cstdio>

namespace {

using drive::settle;

shell::Registry& registry()
{
    return shell::Registry::instance();
}

QWidget* controlOf(const QString& window, const char* name)
{
    QWidget* form = registry().loaded(window);
    QWidget* control = form ? form->findChild<QWidget*>(QLatin1String(name)) : nullptr;
    if (!control) {
        std::fprintf(stderr, "schoolmath_gallery: no control %s/%s\n", qPrintable(window), name);
        std::exit(1);
    }
    return control;
}

void click(const QString& window, const char* name)
{
    drive::click(*controlOf(window, name));
    settle();
}

void doubleClick(const QString& window, const char* name)
{
    drive::doubleClick(*controlOf(window, name));
    settle();
}

void type(const QString& window, const char* name, const QString& text)
{
    drive::typeInto(*controlOf(window, name), text);
}

// The worked example of each tool window, entered as a user would.
void enterExample(const QString& window)
{
    if (window == QLatin1String(app::names::quadratic)) {
        type(window, "A", QStringLiteral("1"));
        type(window, "B", QStringLiteral("-3"));
        type(window, "C", QStringLiteral("2"));
        click(window, "D");
        doubleClick(window, "Resh");
        doubleClick(window, "Reshh");
    } else if (window == QLatin1String(app::names::calculator)) {
        type(window, "A", QStringLiteral("7"));
        type(window, "B", QStringLiteral("2"));
        click(window, "cmdP");
    } else if (window == QLatin1String(app::names::triangle)) {
        type(window, "A", QStringLiteral("6"));
        type(window, "B", QStringLiteral("4"));
        doubleClick(window, "C");
    } else if (window == QLatin1String(app::names::rectangle)) {
        type(window, "A", QStringLiteral("3"));
        type(window, "B", QStringLiteral("5"));
        type(window, "C", QStringLiteral("="));  // any edit of C computes the area into it
    } else if (window == QLatin1String(app::names::trapezoid)) {
        type(window, "A", QStringLiteral("3"));
        type(window, "B", QStringLiteral("5"));
        type(window, "C", QStringLiteral("4"));
        doubleClick(window, "CC");
    } else if (window == QLatin1String(app::names::pythagoras)) {
        type(window, "A", QStringLiteral("3"));
        type(window, "B", QStringLiteral("4"));
        click(window, "Go");
        type(window, "C1", QStringLiteral("5"));
        type(window, "B1", QStringLiteral("4"));
        click(window, "Go1");
    }
}

// grab() gives the client area only. A title bar in the classic style,
// drawn from the window's own title, icon and buttons, goes on top so that
// the picture shows those too.
QPixmap withTitleBar(QWidget& window, const QPixmap& client, bool active = true)
{
    QStyleOptionTitleBar bar;
    bar.initFrom(&window);
    bar.palette = QApplication::palette();  // a title bar does not take the client area's colours
    bar.text = window.windowTitle();
    bar.icon = window.windowIcon();
    bar.titleBarFlags = window.windowFlags();
    bar.titleBarState = active ? Qt::WindowActive : Qt::WindowNoState;
    if (active)
        bar.state |= QStyle::State_Active;
    else
        bar.state &= ~QStyle::State_Active;
    bar.subControls = QStyle::SC_All;
    const int height = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &window);
    const int width = window.width();
    bar.rect = QRect(0, 0, width, height);

    const qreal ratio = client.devicePixelRatio();
    QPixmap picture(QSize(qRound(width * ratio), qRound((height + window.height()) * ratio)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    window.style()->drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, &window);
    painter.drawPixmap(QPoint(0, height), client);
    return picture;
}

bool save(const QPixmap& picture, const QDir& directory, const QString& name)
{
    const QString file = directory.filePath(name + QStringLiteral(".png"));
    if (!picture.save(file, "PNG")) {
        std::fprintf(stderr, "schoolmath_gallery: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// The windows the user sees, the active one last.
QList<QWidget*> shownWindows()
{
    QList<QWidget*> shown;
    for (const QString& name : registry().names()) {
        QWidget* window = registry().loaded(name);
        if (window && window->isVisible() && !window->isMinimized())
            shown.append(window);
    }
    std::stable_partition(shown.begin(), shown.end(),
                          [](QWidget* window) { return !window->isActiveWindow(); });
    return shown;
}

void paintDesktop(QPainter& painter, const QRect& area)
{
    QLinearGradient sky(0, area.top(), 0, area.bottom());
    sky.setColorAt(0.0, QColor(0x2D, 0x5F, 0x8B));
    sky.setColorAt(1.0, QColor(0x1B, 0x3A, 0x57));
    painter.fillRect(area, sky);
}

// Every window the user sees, drawn with its title bar so that its client
// area stands at its place, on a plain desktop; the active window on top.
QPixmap desktop()
{
    QPixmap canvas(1280, 800);
    QPainter painter(&canvas);
    paintDesktop(painter, canvas.rect());
    for (QWidget* window : shownWindows()) {
        const QPixmap picture = withTitleBar(*window, window->grab(), window->isActiveWindow());
        const int titleHeight = picture.height() - window->height();
        painter.drawPixmap(window->geometry().topLeft() - QPoint(0, titleHeight), picture);
    }
    return canvas;
}

// The same windows for a software centre, where a whole desktop would show
// them small: side by side, the active one first, each with its title bar,
// with a little desktop around them, at the screen's device pixel ratio (2
// from scripts/gallery.sh, so that the texts are drawn at twice the
// resolution, not enlarged). At least 620 device pixels wide.
QPixmap scene()
{
    constexpr int margin = 16, gap = 16, minimumWidth = 620;
    QList<QWidget*> shown = shownWindows();
    std::reverse(shown.begin(), shown.end());
    QList<QPixmap> pictures;
    QSize size(margin, 0);
    for (QWidget* window : shown) {
        pictures.append(withTitleBar(*window, window->grab(), window->isActiveWindow()));
        size.rwidth() += window->width() + gap;
        size.setHeight(std::max<int>(size.height(), pictures.last().height() / pictures.last().devicePixelRatio()));
    }
    const qreal ratio = qApp->devicePixelRatio();
    size += QSize(margin - gap, 2 * margin);
    const int left = std::max(0, qCeil(minimumWidth / ratio) - size.width()) / 2;
    size.setWidth(std::max(size.width(), qCeil(minimumWidth / ratio)));
    QPixmap canvas(size * ratio);
    canvas.setDevicePixelRatio(ratio);
    QPainter painter(&canvas);
    paintDesktop(painter, QRect(QPoint(0, 0), size));
    int x = left + margin;
    for (int i = 0; i < shown.size(); ++i) {
        painter.drawPixmap(QPoint(x, margin), pictures[i]);
        x += shown[i]->width() + gap;
    }
    return canvas;
}

void activate(const QString& window)
{
    registry().loaded(window)->activateWindow();
    settle();
}

// The scenes, each reached through the program's own buttons: the main page
// with the clock, then three tools with a worked example. With scenes false
// only the first, as the whole desktop (desktop_main); with scenes true each
// as a scene (scene_*).
bool saveDesktops(const QDir& directory, bool scenes)
{
    bool ok = true;
    registry().show(QString(app::names::startPrompt));
    settle();
    click(QString(app::names::startPrompt), "Command1");
    activate(QString(app::names::mainPage));
    if (!scenes) {
        ok &= save(desktop(), directory, QStringLiteral("desktop_main"));
    } else {
        ok &= save(scene(), directory, QStringLiteral("scene_main"));
        const struct
        {
            const char* button;
            QString window;
            const char* back;
            QString picture;
        } tools[] = {
            {"Command2", QString(app::names::quadratic), "Forrm2", QStringLiteral("scene_quadratic")},
            {"Command3", QString(app::names::calculator), "Forrm2", QStringLiteral("scene_calculator")},
            {"Command1", QString(app::names::pythagoras), "Command1", QStringLiteral("scene_pythagoras")},
        };
        for (const auto& tool : tools) {
            click(QString(app::names::mainPage), tool.button);
            activate(tool.window);
            enterExample(tool.window);
            ok &= save(scene(), directory, tool.picture);
            click(tool.window, tool.back);
            activate(QString(app::names::mainPage));
        }
    }
    registry().unloadAll();
    settle();
    return ok;
}

QPixmap contextMenuOf(QLineEdit& box)
{
    QMenu* menu = box.createStandardContextMenu();
    menu->adjustSize();
    menu->show();
    settle();
    const QPixmap picture = menu->grab();
    delete menu;
    return picture;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool withMenu = arguments.removeAll(QStringLiteral("--menu")) > 0;
    const bool scenesOnly = arguments.removeAll(QStringLiteral("--scenes")) > 0;
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: schoolmath_gallery [--menu] [--scenes] OUTPUT_DIR\n");
        return 2;
    }
    const QDir directory(arguments.first());
    if (!directory.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "schoolmath_gallery: cannot make %s\n", qPrintable(directory.path()));
        return 1;
    }

    // A steady caret, so that a picture does not depend on when it is taken.
    QApplication::setCursorFlashTime(0);
    // The same pictures whatever the machine's clock and locale.
    if (!app::prepare([] { return QTime(9, 5, 7); }))
        return 1;
    registry().setNumberLocale(shell::numberLocaleFrom(QLocale(QLocale::Russian, QLocale::Russia)));
    registry().setEndOfSystem([] {});
    // The offscreen platform does not stack windows (and says so at every raise).
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        registry().setWindowStacking(false);

    if (scenesOnly)
        return saveDesktops(directory, true) ? 0 : 1;

    bool ok = true;
    for (const QString& name : registry().names()) {
        registry().show(name);
        settle();
        QWidget* window = registry().loaded(name);
        window->activateWindow();
        settle();
        enterExample(name);
        ok &= save(withTitleBar(*window, window->grab()), directory, name);
        if (withMenu && name == QLatin1String(app::names::quadratic))
            ok &= save(contextMenuOf(*static_cast<QLineEdit*>(controlOf(name, "A"))), directory,
                       QStringLiteral("context_menu"));
        registry().hide(name);
        settle();
    }
    registry().unloadAll();
    settle();
    ok &= saveDesktops(directory, false);
    return ok ? 0 : 1;
}
