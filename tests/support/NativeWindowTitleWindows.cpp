// On Windows (and under Wine) the system itself manages every top-level
// window: the title is what the window's caption holds, and a shown window is
// one the system has in hand. Off the windows platform (the offscreen one) a
// window has no real handle: no value, as elsewhere.
#include "NativeWindowTitle.h"

#include <QGuiApplication>
#include <QWidget>

#include <windows.h>

namespace korvane::test {

namespace {

HWND Handle(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    return reinterpret_cast<HWND>(window.window()->winId());
}

} // namespace

std::optional<QString> NativeWindowTitle(QWidget& window) {
    const HWND handle = Handle(window);
    if (handle == nullptr)
        return std::nullopt;
    wchar_t title[1024] = {};
    const int length = GetWindowTextW(handle, title, static_cast<int>(std::size(title)));
    return QString::fromWCharArray(title, length);
}

std::optional<bool> ManagedByWindowManager(QWidget& window) {
    const HWND handle = Handle(window);
    if (handle == nullptr)
        return std::nullopt;
    return IsWindowVisible(handle) != FALSE;
}

} // namespace korvane::test
