#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace korvane::test {

// The title the X server holds for window's top-level window (_NET_WM_NAME):
// what the window manager shows, after whatever the toolkit added to it.
// No value when the program does not run on X11 (the offscreen platform, or
// a build without the X client library); an empty title when the server
// holds none.
std::optional<QString> NativeWindowTitle(QWidget& window);

// Whether a window manager has taken window's top-level window in hand: it
// reparents it into a frame of its own, which a bare X server never does. No
// value off X11, as above.
std::optional<bool> ManagedByWindowManager(QWidget& window);

} // namespace korvane::test
