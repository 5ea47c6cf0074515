// The start-up picture as a seller's screen shows it, under a window manager
// (the ctest StartPictureUnderAWindowManager: Xvfb with openbox; under Wine,
// StartPictureUnderWine): drawn while a slow version check waits, not a
// black box, and closed by Alt+F4 as any window is. Elsewhere it skips.
#include "Main.h"

#include "EmptyWebPanes.h"
#include "NativeWindowTitle.h"
#include "RecordingDesktop.h"
#include "SystemInput.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace korvane;

namespace {

QWidget* Splash() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("StartSplash") && window->isVisible())
            return window;
    return nullptr;
}

bool UnderAWindowManager() {
    return !qEnvironmentVariable("KORVANE_WINDOW_MANAGER").isEmpty();
}

TEST(StartPictureTest, DrawnUnderAWindowManagerWhileTheCheckWaits) {
    if (!UnderAWindowManager())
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

// Closing the picture as the seller would, through the system -- Alt+F4 or a
// click on it -- gives up the wait: the window is made at once, long before
// the check would have ended, and the check's late answer asks nothing.
// Windows hands Alt+F4 to the picture; X11 window managers keep it to
// themselves for a start-up picture (openbox lets one only be moved), so there
// the click alone is the seller's way.
TEST(StartPictureTest, ClosedThroughTheSystemItStartsTheProgramAtOnce) {
    if (!UnderAWindowManager())
        GTEST_SKIP() << "runs under a window manager only (KORVANE_WINDOW_MANAGER)";
    enum class TWay { AltF4, Click };
    std::vector<TWay> ways{TWay::Click};
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        ways.push_back(TWay::AltF4);
    constexpr auto kCheckTakes = std::chrono::milliseconds(3000);
    for (const TWay way : ways) {
        SCOPED_TRACE(way == TWay::AltF4 ? "Alt+F4" : "a click");
        test::TRecordingDesktop desktop;
        TMainFormSettings settings;
        auto answered = std::make_shared<std::atomic<bool>>(false);
        settings.FetchVersion = [answered, kCheckTakes](const std::string&, std::string& body) {
            std::this_thread::sleep_for(kCheckTakes);
            body = "1.02"; // newer: would ask whether to fetch it
            answered->store(true);
        };
        settings.Desktop = &desktop;
        test::LeaveWebPanesEmpty(settings);
        bool shownAtTheTime = false;
        bool done = false;
        QTimer::singleShot(800, [&] {
            QWidget* splash = Splash();
            shownAtTheTime = splash != nullptr;
            if (splash == nullptr)
                return;
            // The window system counts in the screen's own pixels.
            const QPointF middle =
                QPointF(splash->mapToGlobal(splash->rect().center())) * splash->devicePixelRatioF();
            done = way == TWay::AltF4 ? test::PressAltF4() : test::ClickAt(middle.toPoint());
        });
        {
            TMainForm form(settings);
            EXPECT_TRUE(shownAtTheTime) << "no picture on screen to close";
            ASSERT_TRUE(done) << "no way to press keys or click through this platform";
            EXPECT_FALSE(answered->load()) << "the picture stayed: the check was waited for";
            EXPECT_EQ(Splash(), nullptr);
        }
        while (!answered->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QApplication::processEvents();
        EXPECT_TRUE(desktop.Questions.empty());
    }
}

} // namespace
