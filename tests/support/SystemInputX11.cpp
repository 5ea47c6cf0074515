// On X11 keys and clicks go in through the X server's test extension, by
// xdotool: the window manager sees them before any program, as it sees a
// keyboard's and a mouse's.
#include "SystemInput.h"

#include <QGuiApplication>
#include <QPoint>
#include <QProcess>

namespace korvane::test {

namespace {

bool Xdotool(const QStringList& arguments) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace

bool PressAltF4() {
    return Xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
}

bool ClickAt(const QPoint& screen) {
    return Xdotool({QStringLiteral("mousemove"), QString::number(screen.x()),
                    QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace korvane::test
