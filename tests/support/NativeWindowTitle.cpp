/*
 * Reads back, over the X connection Qt already holds, what the X server records for a widget's
 * top-level window: its _NET_WM_NAME property as UTF-8, and whether its parent is something other
 * than the root. Both functions ask X11Connection first, so off the xcb platform they return no
 * value without touching X; each reply the library allocates is released with free once its fields
 * are read.
 */
#include "NativeWindowTitle.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace korvane::test {

namespace {

// The second argument 0 lets the server create the atom if it has none by that name; a failed
// round trip yields XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The X server's connection, or null off X11: the offscreen platform may
// answer for X11 too, without a connection.
xcb_connection_t* X11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    // Null when Qt offers no X11 interface, which makes both callers return no value.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

std::optional<QString> NativeWindowTitle(QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr)
        return std::nullopt;
    // window() climbs to the top-level, so a child widget reads its frame's property; winId makes
    // a native window if the widget has none yet.
    const auto id = static_cast<xcb_window_t>(window.window()->winId());
    // The length is counted in 32-bit units: up to 16 KB of title from offset 0, longer titles
    // come back cut.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, id, Atom(connection, "_NET_WM_NAME"),
                                                Atom(connection, "UTF8_STRING"), 0, 4096),
                               nullptr);
    // A failed request reads as an empty title, the same as a window whose property is absent and
    // whose value length is therefore 0.
    if (reply == nullptr)
        return QString();
    const QString title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                            xcb_get_property_value_length(reply));
    std::free(reply);
    return title;
}

std::optional<bool> ManagedByWindowManager(QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.window()->winId());
    xcb_query_tree_reply_t* reply =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
    // With no reply the window counts as not taken in hand.
    if (reply == nullptr)
        return false;
    const bool reparented = reply->parent != reply->root;
    std::free(reply);
    return reparented;
}

} // namespace korvane::test
