// On Windows keys and clicks go in through SendInput, into the system's input
// queue, as a keyboard's and a mouse's do: Windows turns Alt+F4 into a request
// to close the window that has the keyboard.
#include "SystemInput.h"

#include <QGuiApplication>
#include <QPoint>

#include <windows.h>

#include <array>

namespace korvane::test {

namespace {

bool OnWindows() {
    return QGuiApplication::platformName() == QLatin1String("windows");
}

INPUT Key(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

INPUT Button(DWORD flag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    return input;
}

template <std::size_t N> bool Send(std::array<INPUT, N> inputs) {
    return SendInput(static_cast<UINT>(N), inputs.data(), sizeof(INPUT)) == N;
}

} // namespace

bool PressAltF4() {
    return OnWindows() && Send(std::array{Key(VK_MENU, false), Key(VK_F4, false), Key(VK_F4, true),
                                          Key(VK_MENU, true)});
}

bool ClickAt(const QPoint& screen) {
    return OnWindows() && SetCursorPos(screen.x(), screen.y()) != FALSE &&
           Send(std::array{Button(MOUSEEVENTF_LEFTDOWN), Button(MOUSEEVENTF_LEFTUP)});
}

} // namespace korvane::test
