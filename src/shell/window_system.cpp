// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window_system.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <array>
#include <optional>

#ifdef SCHOOLMATH_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace shell {

#ifdef SCHOOLMATH_HAVE_XCB
namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
using MotifHints = std::array<quint32, 5>;
// Masks: the first is for element 0 (flags), the other two for element 1 (functions). The
// functions count only while hintsFunctions is set in the flags, and functionAll turns the other
// bits into exceptions, so adding functionMinimise beside it would forbid minimising.
constexpr quint32 hintsFunctions = 1, functionAll = 1, functionMinimise = 8;

// Null when a build with XCB support runs on another platform, such as Wayland or offscreen. The
// connection belongs to Qt and must not be closed by callers.
xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t motifAtom(xcb_connection_t* connection)
{
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    // The length leaves out the terminating zero: 15 characters. The 0 before it lets the server
    // create the atom if it does not exist yet.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

std::optional<MotifHints> readHints(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, atom, atom, 0, 5), nullptr);
    std::optional<MotifHints> hints;
    // A window without the property gives format 0, and a short property too few bytes; both leave
    // the result empty. Five units of 32 bits make 20 bytes.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= int(sizeof(MotifHints))) {
        hints.emplace();
        memcpy(hints->data(), xcb_get_property_value(reply), sizeof(MotifHints));
    }
    free(reply);
    return hints;
}

void writeHints(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom, const MotifHints& hints)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, atom, 32, 5, hints.data());
    // xcb only queues the request; without the flush it could wait in the buffer.
    xcb_flush(connection);
}

// Puts a window's own hints back once the window manager reports it
// minimised: a manager that draws its buttons from the permitted functions
// (xfwm4) would otherwise show a minimise button from then on. Qt reports
// the manager's change as a spontaneous state change of the window.
class HintsRestorer : public QObject {
public:
    HintsRestorer(QWindow* window, const MotifHints& own) : QObject(window), window_(window), own_(own)
    {
        setObjectName(QStringLiteral("shell_hints_restorer"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowStateChange && event->spontaneous()
            && (window_->windowStates() & Qt::WindowMinimized)) {
            if (xcb_connection_t* connection = x11Connection())
                writeHints(connection, xcb_window_t(window_->winId()), motifAtom(connection), own_);
            // Deferred, as this object is still handling the event. Once it is gone, a later
            // request finds no restorer and can widen the hints again.
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWindow> window_;
    MotifHints own_;
};

}  // namespace
#endif

void permitProgramMinimise(QWidget& window)
{
#ifdef SCHOOLMATH_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    QWindow* handle = window.windowHandle();
    if (!connection || !handle
        || handle->findChild<QObject*>(QStringLiteral("shell_hints_restorer"), Qt::FindDirectChildrenOnly))
        return;
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t atom = motifAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return;
    const std::optional<MotifHints> own = readHints(connection, id, atom);
    // Only hints that list their functions and lack minimising are widened: functions 38 become
    // 46, while 46 already has the bit and is left alone.
    if (!own || !((*own)[0] & hintsFunctions) || ((*own)[1] & (functionAll | functionMinimise)))
        return;
    MotifHints widened = *own;
    widened[1] |= functionMinimise;
    writeHints(connection, id, atom, widened);
    // Owned by the native window, so it goes with it if the window is never minimised.
    new HintsRestorer(handle, *own);
#else
    Q_UNUSED(window);
#endif
}

}  // namespace shell
