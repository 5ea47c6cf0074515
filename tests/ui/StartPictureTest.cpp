// The start-up picture as a seller's screen shows it, under a window manager
// (the ctest StartPictureUnderAWindowManager: Xvfb with openbox): drawn
// while a slow version check waits, not a black box. Elsewhere it skips.
#include "Main.h"

#include "EmptyWebPanes.h"
#include "NativeWindowTitle.h"
#include "RecordingDesktop.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace korvane;

namespace {

QWidget* Splash() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("StartSplash") && window->isVisible())
            return window;
    return nullptr;
}

TEST(StartPictureTest, DrawnUnderAWindowManagerWhileTheCheckWaits) {
    if (qEnvironmentVariable("KORVANE_WINDOW_MANAGER").isEmpty())
        GTEST_SKIP() << "runs under a window manager only (KORVANE_WINDOW_MANAGER)";
    test::TRecordingDesktop desktop;
    TMainFormSettings settings;
    // A slow publisher's site: the picture stays up for the whole wait.
    settings.FetchVersion = [](const std::string&, std::string& body) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        body = "1.01";
    };
    settings.Desktop = &desktop;
    test::LeaveWebPanesEmpty(settings);
    // What the screen shows of the picture well into the wait.
    QImage shown;
    std::optional<bool> managed;
    QTimer::singleShot(1500, [&] {
        QWidget* splash = Splash();
        if (splash == nullptr)
            return;
        managed = test::ManagedByWindowManager(*splash);
        const QRect at(splash->mapToGlobal(QPoint(0, 0)), splash->size());
        shown = splash->screen()->grabWindow(0, at.x(), at.y(), at.width(), at.height()).toImage();
    });
    TMainForm form(settings);

    ASSERT_TRUE(managed.has_value()) << "no picture on screen during the check";
    EXPECT_TRUE(*managed) << "no window manager took the picture: the test proves nothing";
    ASSERT_FALSE(shown.isNull());
    // With KORVANE_SCREENSHOT_DIR set, as the screenshots are made.
    const QString dir = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(shown.save(QStringLiteral("%1/korvane-start-picture.png").arg(dir)));
    }
    // Its white ground, and dark text on it (正在检查新版本… and the name).
    int white = 0, dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            white += c == Qt::white ? 1 : 0;
            dark += c.lightness() < 100 ? 1 : 0;
        }
    const int all = shown.width() * shown.height();
    EXPECT_GT(white, all / 2) << "a black box: " << dark << " dark of " << all;
    EXPECT_GT(dark, 50);
    EXPECT_LT(dark, all / 4);
}

} // namespace
