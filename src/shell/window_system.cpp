#include "shell/window_system.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef SCHOOLMATH_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace shell {

void permitProgramMinimise(QWidget& window)
{
#ifdef SCHOOLMATH_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window.windowHandle())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = xcb_window_t(window.winId());

    static constexpr char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, atom->atom, atom->atom, 0, 5), nullptr);
    // flags, functions, decorations, input mode, status
    constexpr quint32 hintsFunctions = 1, functionAll = 1, functionMinimise = 8;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 20) {
        quint32 hints[5];
        memcpy(hints, xcb_get_property_value(reply), sizeof hints);
        if ((hints[0] & hintsFunctions) && !(hints[1] & functionAll) && !(hints[1] & functionMinimise)) {
            hints[1] |= functionMinimise;
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom->atom, atom->atom, 32, 5, hints);
            xcb_flush(connection);
        }
    }
    free(reply);
    free(atom);
#else
    Q_UNUSED(window);
#endif
}

}  // namespace shell
