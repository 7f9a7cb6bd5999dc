// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/navigation_table.h"
#include "app/warm_ups.h"
#include "app/window_names.h"

#ifdef Q_OS_WASM
#include "browser/desktop.h"
#include "browser/page.h"
#include "browser/screen_reader_mirror.h"
#endif
#include "clock/clock_window.h"
#include "shell/accessibility.h"
#include "shell/controls.h"
#include "shell/form.h"
#include "shell/number_locale.h"
#include "shell/registry.h"
#include "calculations/area_windows.h"
#include "calculations/calculator_window.h"
#include "calculations/pythagoras_window.h"
#include "calculations/quadratic_window.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QTranslator>

#include <clocale>
#include <cstdio>

// The application icon, the same pixels as icons/hand.png, compiled in: a
// PNG read first has Qt list every image-format plugin, which would cost the
// start prompt's first frame about a millisecond.
#include "icons/hand.xpm"

namespace {

// The pixels of an XPM as tools/artwork writes them: one character a pixel,
// each colour "#RRGGBB" or None. Qt's XPM reader scans every line with
// sscanf and keeps the colours in a map: for these 32 x 32 pixels of four
// colours, 18 ms of a start on a phone's four times slower processor; this
// takes microseconds.
QImage imageOfXpm(const char* const* xpm)
{
    const QList<QByteArray> header = QByteArray(xpm[0]).split(' ');
    const int width = header.value(0).toInt();
    const int height = header.value(1).toInt();
    const int colours = header.value(2).toInt();
    QRgb palette[256] = {};  // None: transparent
    for (int i = 1; i <= colours; ++i) {
        const QByteArray line(xpm[i]);  // "k c #RRGGBB"
        const QByteArray value = line.mid(4);
        if (value.startsWith('#'))
            palette[uchar(line.at(0))] = 0xff000000u | value.mid(1).toUInt(nullptr, 16);
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);  // opaque or clear: the same values
    for (int y = 0; y < height; ++y) {
        const char* row = xpm[1 + colours + y];
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            pixels[x] = palette[uchar(row[x])];
    }
    return image;
}

}  // namespace

static void initialiseResources()
{
    // The resources live in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(schoolmath);
}

namespace app {

using namespace shell;

namespace {

// Every TrueType face in `folder`. Listed without a name filter: QDir
// matches one as a regular expression, which the browser build runs
// interpreted, a twentieth of a second of a phone's start.
void addFaces(const QDir& folder)
{
    for (const QString& file : folder.entryList(QDir::Files))
        if (file.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive))
            QFontDatabase::addApplicationFont(folder.filePath(file));
}

// The faces the layouts name are not on a free desktop; each maps to a free
// face with Cyrillic and close metrics. Windows has Verdana, which scales to
// every size and holds Cyrillic; its "MS Sans Serif" and "System" are bitmap
// faces of a few sizes, and "MS UI Gothic" lacks from many installations:
// those take Liberation Sans there too, which the Windows build ships in the
// folder "fonts" beside the program.
void substituteFonts()
{
#ifdef Q_OS_WIN
    addFaces(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts")));
#endif
#ifdef Q_OS_WASM
    // A page has only the faces compiled into it (src/CMakeLists.txt).
    addFaces(QDir(QStringLiteral(":/schoolmath/fonts")));
#endif
#ifdef Q_OS_WASM
    // The page's subset of Liberation Sans, under the name its licence asks
    // of a changed face (src/CMakeLists.txt).
    const QString sans = QStringLiteral("Schoolmath Sans");
#else
    const QString sans = QStringLiteral("Liberation Sans");
#endif
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {sans, QStringLiteral("DejaVu Sans")});
#ifndef Q_OS_WIN
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
#endif
    // Only one button shows "MS UI Gothic" (the Pythagorean window's "На
    // главную"); a Japanese face with Cyrillic would be a large font file
    // loaded for those ten letters, and Liberation Sans is as wide.
    QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"), {sans});
    // "System" is a bold bitmap face with narrow blanks: the area windows'
    // labels ("Основание            Высота") fit their widths on one line in
    // Liberation Sans Bold, and wrap in DejaVu Sans Bold.
    QFont::insertSubstitutions(QStringLiteral("System"), {sans, QStringLiteral("DejaVu Sans")});
}

void installQtTranslation()
{
#ifdef Q_OS_WASM
    // Compiled in, uncompressed, so that the translator reads them in place
    // (src/CMakeLists.txt). Asking QLibraryInfo for the folder would have Qt
    // read a qt.conf through QSettings first.
    const QString folder = QStringLiteral(":/translations");
#else
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// Builds the window and binds its rows of the navigation table, before the
// registry raises its Load event.
template <class Window, class... Extra>
Registry::Builder builder(Registry& registry, Extra... extra)
{
    return [&registry, extra...](const WindowDescription& description, const numeric::NumberLocale& locale) -> Form* {
        Form* form = new Window(description, locale, extra...);
        bindNavigation(navigationTable(), *form, registry);
        return form;
    };
}

// A window whose class computes.
template <class Window, class... Extra>
Registry::Definition window(const char* name, Registry& registry, Extra... extra)
{
    return {QLatin1String(name), builder<Window>(registry, extra...),
            {std::begin(Window::controlsUsed), std::end(Window::controlsUsed)}};
}

// A window that only shows its controls and moves between windows.
Registry::Definition plain(const char* name, Registry& registry)
{
    return {QLatin1String(name), builder<Form>(registry), {}};
}

}  // namespace

// The windows of the program, in the order of the registry.
void compose(Registry& registry, const std::function<QTime()>& timeOfDay, const Registry::DescriptionReader& read)
{
    registry.define({
                        plain(names::startPrompt, registry),
                        plain(names::mainPage, registry),
                        window<calculations::PythagorasWindow>(names::pythagoras, registry),
                        window<calculations::QuadraticWindow>(names::quadratic, registry),
                        window<calculations::CalculatorWindow>(names::calculator, registry),
                        plain(names::figureChooser, registry),
                        window<calculations::TriangleWindow>(names::triangle, registry),
                        window<calculations::RectangleWindow>(names::rectangle, registry),
                        window<calculations::TrapezoidWindow>(names::trapezoid, registry),
                        plain(names::helpHub, registry),
                        plain(names::quadraticHelp, registry),
                        plain(names::farewell, registry),
                        window<clockface::ClockWindow>(names::clock, registry, timeOfDay),
                    },
                    read, [](const Registry::DescriptionOf& described) { checkNavigation(navigationTable(), described); });
}

namespace {

// What a screen reader finds in the page: the mirror of the windows, made
// for those shown so far and following them from then on.
void readyForScreenReaders()
{
#ifdef Q_OS_WASM
    browser::mirrorForScreenReaders(Registry::instance());
#endif
}

// The set-up the start prompt's first frame needs: everything but the
// screen readers' mirror.
bool prepareForPrompt(std::function<QTime()> timeOfDay)
{
    initialiseResources();
    // Qt sets the C locale from the environment; the number conversions do
    // not use it, and nothing else should see a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(imageOfXpm(hand_xpm))));
    substituteFonts();
    installAccessibility();
    installQtTranslation();

    Registry& registry = Registry::instance();
    registry.setNumberLocale(numberLocaleFrom(QLocale::system()));
    try {
        compose(registry, timeOfDay ? std::move(timeOfDay) : &QTime::currentTime);
    } catch (const DescriptionError& error) {
        const QString message = QStringLiteral("Описание окна %1 не читается: %2").arg(error.file, error.fault);
        std::fprintf(stderr, "schoolmath: %s\n", qPrintable(message));
        QMessageBox::critical(nullptr, QStringLiteral("schoolmath"), message);
        return false;
    }
#ifdef Q_OS_WASM
    // The page's desktop, for the windows just defined, in the program's words.
    browser::startBrowserDesktop(
        registry, {QStringLiteral("Панель задач"),
                   QStringLiteral("Alt+N: следующее окно, Alt+Shift+N: предыдущее окно, Alt+X: закрыть окно"),
                   QStringLiteral("свёрнуто"), QLatin1String(names::clock)});
#endif
    return true;
}

}  // namespace

bool prepare(std::function<QTime()> timeOfDay)
{
    if (!prepareForPrompt(std::move(timeOfDay)))
        return false;
    readyForScreenReaders();
    return true;
}

bool start()
{
    return start({});
}

bool start(std::function<QTime()> timeOfDay)
{
    // Read on another thread meanwhile; ready once start() returns, before
    // the event loop paints the prompt.
    const FontConfigWarmUp fontConfig;
    if (!prepareForPrompt(std::move(timeOfDay)))
        return false;
    Registry::instance().show(QLatin1String(names::startPrompt));
    // The page's mirror for screen readers is made right after the prompt's
    // first frame, which it would otherwise delay (it follows the prompt
    // from the first of the page's tasks after that frame).
    readyAfterFirstFrame(Registry::instance().reference(QLatin1String(names::startPrompt)), readyForScreenReaders);
#ifdef Q_OS_WASM
    browser::markFirstFrame(Registry::instance().reference(QLatin1String(names::startPrompt)));
#endif
    return true;
}

}  // namespace app
