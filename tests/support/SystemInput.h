#pragma once

class QPoint;

namespace korvane::test {

// Keys and clicks as the seller's keyboard and mouse make them: through the
// system, to whichever window has the keyboard or lies under the pointer, so
// the window manager (or Windows) acts on them as on real ones. Each is false
// where the platform offers no way to do so.
bool PressAltF4();
// A left click at a point of the screen, in the window system's pixels.
bool ClickAt(const QPoint& screen);

} // namespace korvane::test
