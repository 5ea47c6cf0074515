// The window's three panes made of text panes, against a loopback site.
#include "Main.h"
#include "WebPane.h"

#include "LoopbackSite.h"
#include "QtWait.h"
#include "RecordingDesktop.h"

#include <QTabWidget>
#include <QTextDocument>
#include <QtTest/QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kPageWaitMs = 20000;

// The window without its version check, its three panes showing the site's
// home, note and soft pages.
TMainFormSettings PanesAt(const LoopbackSite& site, TRecordingDesktop& desktop) {
    TMainFormSettings settings;
    settings.VersionUrl.clear();
    settings.Desktop = &desktop;
    settings.HomeUrl = site.Url("/home.html");
    settings.DemotionNoteUrl = site.Url("/note.html");
    settings.SoftwareListUrl = site.Url("/soft.html");
    return settings;
}

// The window's panes are text panes here: each shows its page, and a link in
// one opens in the browser, not in the pane.
TEST(TextWebPanesInTheWindowTest, EachPaneShowsItsPageAndLinksOpenInTheBrowser) {
    LoopbackSite site;
    site.Put("/home.html", "text/html",
             "<html><body><p>home</p><a href=\"/shop/news.html\">news</a></body></html>");
    site.Put("/note.html", "text/html", "<html><body><p>note</p></body></html>");
    site.Put("/soft.html", "text/html", "<html><body><p>soft</p></body></html>");
    TRecordingDesktop desktop;
    TMainForm form(PanesAt(site, desktop));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    const struct {
        const char* name;
        const char* text;
    } panes[] = {{"adweb", "home"}, {"noteweb", "note"}, {"softweb", "soft"}};
    for (const auto& pane : panes) {
        auto* widget = form.findChild<TWebPane*>(QString::fromLatin1(pane.name));
        ASSERT_NE(widget, nullptr) << pane.name;
        EXPECT_TRUE(
            WaitUntil([&] { return widget->toPlainText().startsWith(QLatin1String(pane.text)); },
                      kPageWaitMs))
            << pane.name;
    }

    // The link taken from the keyboard, as a seller without a mouse would.
    form.findChild<QTabWidget*>(QStringLiteral("MainPage"))->setCurrentIndex(3);
    auto* shop = form.findChild<TWebPane*>(QStringLiteral("adweb"));
    shop->setFocus();
    QTest::keyClick(shop, Qt::Key_Tab);
    QTest::keyClick(shop, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !desktop.Opened.empty(); }, 2000));
    EXPECT_EQ(desktop.Opened.front().Url, QString::fromStdString(site.Url("/shop/news.html")));
    EXPECT_FALSE(site.WasRequested("/shop/news.html"));
    EXPECT_TRUE(shop->toPlainText().startsWith(QLatin1String("home")));
}

// A red 2 x 120 PNG, written out: reading or writing a picture through Qt
// here would find Qt's image plug-ins on the window's thread before the
// panes' picture threads do, and hide the crash this test is for.
const std::string
    kLogoPng("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00"
             "\x00\x00\x78\x08\x02\x00\x00\x00\x57\x6d\xb4\xd4\x00\x00\x00\x16\x49\x44\x41\x54\x78"
             "\xda\x63\xf8\xcf\xc0\x00\x44\x0c\xa3\xd4\x28\x35\x4a\x91\x4f\x01\x00\x3f\x9f\xef\x11"
             "\x5f\xa1\xe7\x5e\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
             79);

// The publisher's pages with a picture each, as every real site's are: one
// answered, one missing, one not a picture. The window starts, every pane
// shows its page with its picture settled, each tab is opened, and the
// window is closed while pictures are still on their way, as at every
// start and every exit on a seller's machine. The first picture the program
// reads is a pane's (on Windows a picture's thread once crashed the program
// as it ended).
TEST(TextWebPanesInTheWindowTest, PagesWithPicturesShowAndTheWindowCloses) {
    LoopbackSite site;
    site.Put("/logo.png", "image/png", kLogoPng);
    site.Put("/text.png", "image/png", "<html><body>not here</body></html>");
    site.Put("/home.html", "text/html",
             "<html><body><p>home</p><img src=\"/logo.png\"></body></html>");
    site.Put("/note.html", "text/html",
             "<html><body><p>note</p><img src=\"/gone.png\"></body></html>");
    site.Put("/soft.html", "text/html",
             "<html><body><p>soft</p><img src=\"/text.png\"></body></html>");
    for (int start = 0; start < 6; ++start) {
        SCOPED_TRACE(start);
        TRecordingDesktop desktop;
        auto form = std::make_unique<TMainForm>(PanesAt(site, desktop));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("MainPage"));
        // Half the starts close at once, with every picture on its way.
        if (start % 2 == 0) {
            QTest::qWait(start * 10);
            form.reset();
            continue;
        }
        for (const char* name : {"adweb", "noteweb", "softweb"}) {
            auto* pane = form->findChild<TWebPane*>(QString::fromLatin1(name));
            ASSERT_NE(pane, nullptr);
            tabs->setCurrentWidget(pane->parentWidget());
            ASSERT_TRUE(WaitUntil([&] { return pane->toPlainText().size() >= 4; }, kPageWaitMs))
                << name;
        }
        auto* home = form->findChild<TWebPane*>(QStringLiteral("adweb"));
        EXPECT_TRUE(
            WaitUntil([&] { return home->document()->size().height() >= 120.0; }, kPageWaitMs));
        form.reset();
    }
}

} // namespace
