// The pane that shows a page as rich text, fetched through the program's own
// HTTP client (the build without a web engine), against a loopback site.
#include "WebPane.h"

#include "GbkText.h"
#include "HostilePages.h"
#include "LoopbackServer.h"
#include "LoopbackSite.h"
#include "QtWait.h"
#include "ServerErrors.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kPageWaitMs = 20000;

// A PNG of the given size, filled with noise when it should not compress.
std::string Png(int width, int height, bool noise = false) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    if (noise)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, static_cast<QRgb>(x * 7919 + y * 104729) * 2654435761u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A 2x120 PNG: tall enough that a laid-out page with it grows by its height.
std::string TallPng() {
    return Png(2, 120);
}

// Whether the page shown is laid out with a tall image in it.
bool ShowsATallImage(const TWebPane& pane) {
    return pane.document()->size().height() >= 120.0;
}

// Navigates pane and waits until the page and its images have settled.
bool LoadAndWait(TWebPane& pane, const std::string& url) {
    bool settled = false;
    const auto connection =
        QObject::connect(&pane, &TWebPane::ImagesSettled, [&settled] { settled = true; });
    pane.Navigate(QString::fromStdString(url));
    const bool ended = WaitUntil([&] { return settled; }, kPageWaitMs);
    QObject::disconnect(connection);
    return ended;
}

class TextWebPaneTest : public ::testing::Test {
protected:
    TextWebPaneTest() {
        Window.resize(640, 480);
        auto* layout = new QVBoxLayout(&Window);
        Pane = new TWebPane(&Window);
        layout->addWidget(Pane);
        Window.show();
    }
    LoopbackSite Site;
    QWidget Window;
    TWebPane* Pane = nullptr;
};

TEST_F(TextWebPaneTest, PagesAreDecodedByTheirCharacterSet) {
    struct Case {
        const char* name;
        std::string contentType;
        std::string body;
    };
    const std::string chinese = "降权说明";
    const Case cases[] = {
        {"GBK named in the header", "text/html; charset=GBK",
         "<html><body><p>" + Gbk(chinese) + "</p></body></html>"},
        {"GB2312 named in a meta tag", "text/html",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
         "</head><body><p>" +
             Gbk(chinese) + "</p></body></html>"},
        {"nothing named: GBK, as the marketplace's pages", "text/html",
         "<html><body><p>" + Gbk(chinese) + "</p></body></html>"},
        {"UTF-8 named in the header", "text/html; charset=utf-8",
         "<html><body><p>" + chinese + "</p></body></html>"},
        {"UTF-8 named in a short meta tag", "text/html",
         "<html><head><meta charset=\"UTF-8\"></head><body><p>" + chinese + "</p></body></html>"},
        {"the header before the meta tag", "text/html; charset=UTF-8",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
         "</head><body><p>" +
             chinese + "</p></body></html>"},
        {"a charset in the text is no meta tag", "text/html",
         "<html><body><p>" + Gbk(chinese) + "</p><!-- charset=utf-8 --></body></html>"},
    };
    int page = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/page" + std::to_string(page++) + ".html";
        Site.Put(path, c.contentType, c.body);
        ASSERT_TRUE(LoadAndWait(*Pane, Site.Url(path)));
        EXPECT_EQ(Pane->toPlainText().trimmed(), QString::fromStdString(chinese));
    }
}

TEST_F(TextWebPaneTest, ImagesArriveThroughTheClientAndAreLaidOut) {
    Site.Put("/shop/home.html", "text/html",
             "<html><body><p>shop</p><img src=\"img/tall.png\"><img src=\"/none.png\">"
             "</body></html>");
    Site.Put("/shop/img/tall.png", "image/png", TallPng());
    ASSERT_TRUE(LoadAndWait(*Pane, Site.Url("/shop/home.html")));
    EXPECT_TRUE(Site.WasRequested("/shop/img/tall.png"));
    EXPECT_TRUE(Site.WasRequested("/none.png"));
    // The page is laid out again with the image's height.
    EXPECT_GE(Pane->document()->size().height(), 120.0);
}

TEST_F(TextWebPaneTest, WithoutImageDownloadsNoImageIsFetched) {
    Site.Put("/home.html", "text/html", "<html><body><img src=\"tall.png\"></body></html>");
    Site.Put("/tall.png", "image/png", TallPng());
    Pane->SetDownloadOptions(TDownloadControlOption::DownloadVideos);
    ASSERT_TRUE(LoadAndWait(*Pane, Site.Url("/home.html")));
    EXPECT_FALSE(Site.WasRequested("/tall.png"));
}

// A page names sources outside its site in every way rich text knows. The
// pane reads none of them: each stays an empty place, and the page shows
// only its text. A small image written into the page itself is shown.
TEST_F(TextWebPaneTest, HostilePagesReadNothingOutsideTheirSite) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tall = dir.filePath(QStringLiteral("tall.png"));
    {
        QFile file(tall);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(TallPng()));
    }
    const std::string tallUrl = QUrl::fromLocalFile(tall).toString().toStdString();
    const std::string smallData =
        "data:image/png;base64," + QByteArray::fromStdString(TallPng()).toBase64().toStdString();
    const std::string bigData =
        "data:image/png;base64," +
        QByteArray::fromStdString(Png(40, 120, true)).toBase64().toStdString();
    ASSERT_GT(bigData.size(), 2000u);
    TTextPaneLimits limits;
    limits.DataImageChars = 2000;
    Pane->SetLimits(limits);
    // Qt's own resources hold images of their own, which a page must not reach.
    const char* qtImage = ":/qt-project.org/styles/commonstyle/images/standardbutton-apply-128.png";
    struct Case {
        const char* Name;
        std::string Body;
        bool Shown;
    } const cases[] = {
        {"a local image", "<img src=\"" + tallUrl + "\">", false},
        {"a local image by path", "<img src=\"" + tall.toStdString() + "\">", false},
        {"a device that never ends", "<img src=\"file:///dev/zero\"><img src=\"/dev/zero\">",
         false},
        {"a network share", "<img src=\"file://127.0.0.1/share/tall.png\">", false},
        {"the program's resources",
         std::string("<img src=\"qrc") + qtImage + "\"><img src=\"" + qtImage + "\">", false},
        {"a large data: image", "<img src=\"" + bigData + "\">", false},
        {"a small data: image", "<img src=\"" + smallData + "\">", true},
    };
    int page = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = "/hostile" + std::to_string(page++) + ".html";
        Site.Put(path, "text/html",
                 "<html><head></head><body><p>shop</p>" + c.Body + "</body></html>");
        ASSERT_TRUE(LoadAndWait(*Pane, Site.Url(path)));
        EXPECT_TRUE(Pane->toPlainText().startsWith(QLatin1String("shop")));
        EXPECT_EQ(ShowsATallImage(*Pane), c.Shown) << Pane->document()->size().height();
    }
    // A page that is not an http address is not read at all.
    ASSERT_TRUE(LoadAndWait(*Pane, tallUrl));
    EXPECT_TRUE(Pane->toPlainText().contains(QString::fromUtf8("无法访问此网站")));
}

// The page's images within their bounds: how many are asked for, how many
// bytes each may have, and how many pixels it may unpack into.
TEST_F(TextWebPaneTest, ImagesStayWithinThePagesBounds) {
    TTextPaneLimits limits;
    limits.ImagesPerPage = 5;
    limits.ImageBytes = 8000;
    limits.ImagePixels = 1000;
    Pane->SetLimits(limits);
    std::string many;
    for (int i = 0; i < 12; ++i) {
        Site.Put("/i" + std::to_string(i) + ".png", "image/png", Png(2, 2));
        many += "<img src=\"/i" + std::to_string(i) + ".png\">";
    }
    Site.Put("/many.html", "text/html", "<html><body>" + many + "</body></html>");
    ASSERT_TRUE(LoadAndWait(*Pane, Site.Url("/many.html")));
    int asked = 0;
    for (int i = 0; i < 12; ++i)
        asked += Site.WasRequested("/i" + std::to_string(i) + ".png") ? 1 : 0;
    EXPECT_EQ(asked, 5);

    const std::string large = Png(2, 120, true) + std::string(10000, '\0');
    ASSERT_GT(large.size(), 8000u);
    Site.Put("/large.png", "image/png", large);
    Site.Put("/vast.png", "image/png", Png(1, 5000)); // a few bytes, 5,000 pixels
    Site.Put("/bounded.html", "text/html",
             "<html><body><img src=\"/large.png\"><img src=\"/vast.png\"></body></html>");
    ASSERT_TRUE(LoadAndWait(*Pane, Site.Url("/bounded.html")));
    EXPECT_TRUE(Site.WasRequested("/large.png"));
    EXPECT_TRUE(Site.WasRequested("/vast.png"));
    EXPECT_FALSE(ShowsATallImage(*Pane)) << Pane->document()->size().height();
}

// A page larger than its bound, or one that trickles in, is not shown; an
// image that trickles in is given up within its own limit.
TEST_F(TextWebPaneTest, PagesAndImagesWithinTheirSizeAndTime) {
    TTextPaneLimits limits;
    limits.PageBytes = 4096;
    limits.PageAnswerMs = 1000;
    limits.ImageAnswerMs = 1000;
    Pane->SetLimits(limits);
    Site.Put("/huge.html", "text/html",
             "<html><body><p>" + std::string(10000, 'x') + "</p></body></html>");
    ASSERT_TRUE(LoadAndWait(*Pane, Site.Url("/huge.html")));
    EXPECT_TRUE(Pane->toPlainText().contains(QString::fromUtf8("无法访问此网站")));

    LoopbackServer slow;
    const std::string page = "<html><body><p>slow</p></body></html>";
    slow.Start({[&page](LoopbackPeer& peer) {
                    peer.ReadRequestHead();
                    peer.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) +
                              "\r\n\r\n");
                    peer.Trickle(page, std::chrono::milliseconds(200));
                },
                [](LoopbackPeer& peer) {
                    peer.ReadRequestHead();
                    const std::string png = TallPng();
                    peer.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(png.size()) +
                              "\r\n\r\n");
                    peer.Trickle(png, std::chrono::milliseconds(200));
                }});
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(LoadAndWait(*Pane, slow.Url("/")));
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_TRUE(Pane->toPlainText().contains(QString::fromUtf8("无法访问此网站")));

    Site.Put("/slowimage.html", "text/html",
             "<html><body><p>shop</p><img src=\"" + slow.Url("/tall.png") + "\"></body></html>");
    clock.restart();
    ASSERT_TRUE(LoadAndWait(*Pane, Site.Url("/slowimage.html")));
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_FALSE(ShowsATallImage(*Pane));
    slow.Stop();
}

// Only a web address goes to the browser; a file link would run what it
// names, and other schemes start other programs.
TEST_F(TextWebPaneTest, OnlyWebLinksOpenInTheBrowser) {
    std::vector<QUrl> opened;
    Pane->SetBrowserOpener([&opened](const QUrl& url) { opened.push_back(url); });
    Site.Put("/links.html", "text/html", "<html><body><p>links</p></body></html>");
    ASSERT_TRUE(LoadAndWait(*Pane, Site.Url("/links.html")));
    for (const char* link :
         {"file:///C:/Windows/System32/calc.exe", "file://server/share/x.exe",
          "javascript:alert(1)", "mailto:someone@example.com", "ftp://127.0.0.1/x", "qrc:/x",
          "http://127.0.0.1/a", "https://127.0.0.1/b", "/relative.html"})
        emit Pane->anchorClicked(QUrl(QString::fromLatin1(link)));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://127.0.0.1/a")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://127.0.0.1/b")));
    EXPECT_EQ(opened[2], QUrl(QString::fromStdString(Site.Url("/relative.html"))));
}

TEST_F(TextWebPaneTest, AnUnreachableSiteShowsTheChineseErrorPageInTheStatusLinesWords) {
    std::uint16_t closedPort = 0;
    {
        LoopbackServer gone;
        gone.Start();
        closedPort = gone.Port();
    }
    // An error status without a page of its own.
    LoopbackServer failing;
    failing.Start();
    failing.Add([](LoopbackPeer& peer) {
        peer.ReadRequestHead();
        peer.Send(HttpResponse("500 Internal Server Error", "", ""));
        peer.WaitForClientClose();
    });
    struct Case {
        std::string url;
        const char* words; // as the status line says it
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "连接被拒绝"},
        {failing.Url("/"), "服务器返回错误 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        ASSERT_TRUE(LoadAndWait(*Pane, c.url));
        const QString text = Pane->toPlainText();
        EXPECT_TRUE(text.contains(QString::fromUtf8("无法访问此网站"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
        // Never the client's own English.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}"))))
            << text.toStdString();
    }
    StopAndReportErrors(failing);
}

TEST_F(TextWebPaneTest, PaneWithTheFocusShowsIt) {
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    const QColor highlight = Pane->palette().color(QPalette::Active, QPalette::Highlight);
    const auto corner = [this] {
        QApplication::processEvents();
        return Pane->viewport()->grab().toImage().pixelColor(1, Pane->viewport()->height() / 2);
    };
    Pane->setFocus();
    EXPECT_EQ(corner(), highlight);
    Pane->clearFocus();
    EXPECT_NE(corner(), highlight);
}

// A page's pictures of every answer -- shown, missing, not a picture, too
// large, cut short, trickling, never answering, written into the page --
// while panes showing it are closed and reloaded at every stage of their
// fetches: no picture's fetch or decode outlives what it works for, and a
// pane made afterwards shows the page and its picture.
TEST_F(TextWebPaneTest, PicturesOfEveryAnswerWhilePanesComeAndGo) {
    const std::string tall = TallPng();
    LoopbackServer cut, slow, silent;
    cut.Start({[&tall](LoopbackPeer& peer) {
                  peer.ReadRequestHead();
                  peer.Send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                            std::to_string(tall.size() + 1000) + "\r\n\r\n" +
                            tall.substr(0, tall.size() / 2));
                  peer.Close();
              }},
              true);
    slow.Start({[&tall](LoopbackPeer& peer) {
                   peer.ReadRequestHead();
                   peer.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(tall.size()) +
                             "\r\n\r\n");
                   peer.Trickle(tall.substr(0, 40), std::chrono::milliseconds(20));
                   peer.Send(tall.substr(40));
               }},
               true);
    silent.Start({[](LoopbackPeer& peer) {
                     peer.ReadRequestHead();
                     peer.Pause(std::chrono::milliseconds(1500));
                 }},
                 true);
    Site.Put("/ok.png", "image/png", tall);
    Site.Put("/text.png", "image/png", "<html><body>not a picture</body></html>");
    Site.Put("/huge.png", "image/png", tall + std::string(200000, '\0'));
    const std::string data =
        "data:image/png;base64," + QByteArray::fromStdString(Png(3, 3)).toBase64().toStdString();
    Site.Put("/pictures.html", "text/html",
             "<html><body><p>pictures</p><img src=\"/missing.png\"><img src=\"/text.png\">"
             "<img src=\"" +
                 data + "\"><img src=\"/huge.png\"><img src=\"" + cut.Url("/cut.png") +
                 "\"><img src=\"" + slow.Url("/slow.png") + "\"><img src=\"" +
                 silent.Url("/silent.png") + "\"><img src=\"/ok.png\"></body></html>");
    TTextPaneLimits limits;
    limits.ImageBytes = 100000;
    limits.ImageAnswerMs = 1000;
    const QString page = QString::fromStdString(Site.Url("/pictures.html"));

    const int pauses[] = {0, 5, 30, 120, 400};
    std::vector<TWebPane*> panes;
    for (int round = 0; round < 15; ++round) {
        while (panes.size() < 3) {
            panes.push_back(new TWebPane(&Window));
            panes.back()->SetLimits(limits);
            panes.back()->show();
            panes.back()->Navigate(page);
        }
        QTest::qWait(pauses[round % 5]);
        for (std::size_t i = 0; i < panes.size();) {
            switch ((static_cast<std::size_t>(round) + i) % 3) {
            case 0:
                delete panes[i];
                panes.erase(panes.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            case 1:
                panes[i]->Navigate(page);
                break;
            default:
                break;
            }
            ++i;
        }
    }
    for (TWebPane* pane : panes)
        delete pane;

    Pane->SetLimits(limits);
    ASSERT_TRUE(LoadAndWait(*Pane, page.toStdString()));
    EXPECT_TRUE(Pane->toPlainText().startsWith(QLatin1String("pictures")));
    EXPECT_TRUE(ShowsATallImage(*Pane)) << Pane->document()->size().height();
}

// Pages made to hold the window while laid out are shown as their text
// alone, saying so in Chinese, with no table, no image and no line longer than
// the bound; the publisher's page, loaded beside them, is laid out whole.
TEST_F(TextWebPaneTest, PagesTooComplexToLayOutShowTheirTextAlone) {
    struct Case {
        const char* Name;
        std::string Html;
        const char* Reason;
        const char* Text; // a word of the page that shows
    } const cases[] = {
        {"tables 50 deep", NestedTables(50), "表格嵌套过深", "49"},
        {"lists 1,000 deep", NestedLists(1000), "嵌套过深", "999"},
        {"blocks 1,000 deep", NestedBlocks(1000), "嵌套过深", "999"},
        {"one line of a megabyte's words", OneHugeLine(1000 * 1000, true), "段落过长", "lorem"},
        {"one word of a megabyte", OneHugeLine(1000 * 1000, false), "段落过长", "lorem"},
        {"80,000 small elements", ManySmallElements(80000), "元素过多", "0123"},
        {"5,000 small elements in a line", ManySmallElements(5000), "元素过多", "0123"},
    };
    Site.Put("/pic.png", "image/png", TallPng());
    Site.Put("/publisher.html", "text/html; charset=gbk", PublisherPage({"/pic.png"}));
    auto* beside = new TWebPane(&Window);
    beside->show();
    int page = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = "/complex" + std::to_string(page++) + ".html";
        Site.Put(path, "text/html", c.Html + "<img src=\"/never.png\">");
        beside->Navigate(QString::fromStdString(Site.Url("/publisher.html")));
        ASSERT_TRUE(LoadAndWait(*Pane, Site.Url(path)));
        const QString text = Pane->toPlainText();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("此网页过于复杂（%1），只显示其中的文字。")
                                        .arg(QString::fromUtf8(c.Reason))))
            << text.left(80).toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.Text)));
        EXPECT_TRUE(Pane->document()->rootFrame()->childFrames().isEmpty());
        int longest = 0;
        for (QTextBlock block = Pane->document()->begin(); block.isValid(); block = block.next())
            longest = std::max(longest, block.length() - 1);
        EXPECT_LE(longest, kTextPaneTextLineChars);
        EXPECT_FALSE(Site.WasRequested("/never.png"));
        ASSERT_TRUE(WaitUntil([&] { return beside->HeldImageCount() == 1; }, kPageWaitMs));
        EXPECT_FALSE(beside->document()->rootFrame()->childFrames().isEmpty());
    }
}

// The decoded images within their bounds: pixels a page, data: images a
// page, 32 bits a pixel whatever the file's depth, and the three panes of
// the window within their budget however many large images their pages name.
TEST_F(TextWebPaneTest, DecodedImagesStayWithinTheirBudget) {
    std::string tallImages;
    for (int i = 0; i < 4; ++i) {
        Site.Put("/t" + std::to_string(i) + ".png", "image/png", TallPng());
        tallImages += "<p><img src=\"/t" + std::to_string(i) + ".png\"></p>";
    }
    std::string dataImages;
    for (int i = 1; i <= 5; ++i)
        dataImages += "<img src=\"data:image/png;base64," +
                      QByteArray::fromStdString(Png(i, 3)).toBase64().toStdString() + "\">";
    QImage deep(30, 20, QImage::Format_RGBA64);
    deep.fill(Qt::blue);
    QByteArray deepPng;
    QBuffer buffer(&deepPng);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(deep.save(&buffer, "PNG"));
    Site.Put("/deep.png", "image/png", deepPng.toStdString());
    struct Case {
        const char* Name;
        std::string Body;
        TTextPaneLimits Limits;
        int Held;
        std::int64_t Bytes;
    };
    TTextPaneLimits pixels;
    pixels.ImagePixelsPerPage = 2 * 240 + 100; // two of the four 2 x 120 images
    TTextPaneLimits written;
    written.DataImagesPerPage = 3;
    const Case cases[] = {
        {"pixels a page", tallImages, pixels, 2, 2 * 240 * 4},
        {"data: images a page", dataImages, written, 3, (1 + 2 + 3) * 3 * 4},
        {"64 bits a pixel held at 32", "<img src=\"/deep.png\">", TTextPaneLimits{}, 1,
         30 * 20 * 4},
    };
    int page = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = "/budget" + std::to_string(page++) + ".html";
        Site.Put(path, "text/html", "<html><body><p>shop</p>" + c.Body + "</body></html>");
        Pane->SetLimits(c.Limits);
        ASSERT_TRUE(LoadAndWait(*Pane, Site.Url(path)));
        EXPECT_EQ(Pane->HeldImageCount(), c.Held);
        EXPECT_EQ(Pane->HeldImageBytes(), c.Bytes);
    }

    // The window's three panes on pages of images that unpack large: 64
    // files of 2048 x 2048 (16 MiB each), and a page full of data: images of
    // 8 MiB each.
    QImage large(2048, 2048, QImage::Format_RGB32);
    large.fill(Qt::darkCyan);
    QByteArray largePng;
    QBuffer largeBuffer(&largePng);
    largeBuffer.open(QIODevice::WriteOnly);
    large.save(&largeBuffer, "PNG");
    std::string files, inlined;
    for (int i = 0; i < 64; ++i) {
        Site.Put("/large" + std::to_string(i) + ".png", "image/png", largePng.toStdString());
        files += "<img src=\"/large" + std::to_string(i) + ".png\">";
    }
    // Each address told apart by bytes past the picture's end, which no
    // reader reads; as many as the page's bound holds.
    QImage square(1448, 1448, QImage::Format_RGB32);
    square.fill(Qt::darkCyan);
    QByteArray squarePng;
    QBuffer squareBuffer(&squarePng);
    squareBuffer.open(QIODevice::WriteOnly);
    square.save(&squareBuffer, "PNG");
    for (int i = 0; inlined.size() + 20000 < static_cast<std::size_t>(kTextPaneMaxPageBytes); ++i)
        inlined += "<img src=\"data:image/png;base64," +
                   (squarePng + QByteArray::number(i)).toBase64().toStdString() + "\">";
    Site.Put("/files.html", "text/html", "<html><body>" + files + "</body></html>");
    Site.Put("/inlined.html", "text/html", "<html><body>" + inlined + "</body></html>");
    for (const char* path : {"/files.html", "/inlined.html"}) {
        SCOPED_TRACE(path);
        std::vector<std::unique_ptr<TWebPane>> panes;
        std::int64_t held = 0;
        for (int i = 0; i < kTextPanesPerWindow; ++i) {
            panes.push_back(std::make_unique<TWebPane>());
            ASSERT_TRUE(LoadAndWait(*panes.back(), Site.Url(path)));
            EXPECT_GE(panes.back()->HeldImageCount(), 1)
                << panes.back()->toPlainText().left(200).toStdString();
            EXPECT_LE(panes.back()->HeldImageBytes(),
                      kTextPaneMaxImagePixelsPerPage * kTextPaneBytesPerPixel);
            held += panes.back()->HeldImageBytes();
        }
        EXPECT_LE(held, kTextPaneDecodedImageBudget);
    }
}

// A long page placed as the window places its panes, past the tab's edges:
// it keeps within the tab, its scroll bar shows there, the wheel and the
// keys move through it to its end, and its lines wrap at the edge that shows.
TEST_F(TextWebPaneTest, LongPagesScrollAndWrapWithinTheTab) {
    QWidget tab;
    tab.resize(600, 400);
    auto* pane = new TWebPane(&tab);
    pane->setGeometry(-1, -1, 620, 420);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    std::string body;
    for (int i = 0; i < 300; ++i)
        body += "<p>paragraph " + std::to_string(i) + "</p>";
    body += "<p>" + std::string(5000, 'w') + "</p><p>" + OneHugeLine(5000, true) + "</p>";
    Site.Put("/long.html", "text/html", "<html><body>" + body + "</body></html>");
    ASSERT_TRUE(LoadAndWait(*pane, Site.Url("/long.html")));
    QApplication::processEvents();

    EXPECT_TRUE(tab.rect().contains(pane->geometry())) << pane->geometry().width();
    QScrollBar* bar = pane->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(tab.rect().contains(QRect(bar->mapTo(&tab, QPoint(0, 0)), bar->size())));
    EXPECT_EQ(pane->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(pane->document()->size().width(), pane->viewport()->width());
    ASSERT_GT(bar->maximum(), 2000);

    pane->setFocus();
    const QPoint middle = pane->viewport()->rect().center();
    for (int click = 0; click < 4; ++click) {
        QWheelEvent wheel(middle, pane->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane->viewport(), &wheel);
    }
    // A click moves the page by lines, not a pixel or two.
    EXPECT_GE(bar->value(), 4 * 20) << "four wheel clicks";
    bar->setValue(0);
    QTest::keyClick(pane, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->pageStep());
    QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);

    // The tab grows with the window: the pane goes with it, within it.
    pane->setGeometry(-1, -1, 820, 620);
    tab.resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(pane->geometry(), QRect(0, 0, 800, 600));
}

TEST_F(TextWebPaneTest, ClosingDuringAFetchDoesNotWaitForTheServer) {
    LoopbackServer silent;
    silent.Start({[](LoopbackPeer& peer) {
        peer.ReadRequestHead();
        peer.Pause(std::chrono::milliseconds(4000));
    }});
    Pane->Navigate(QString::fromStdString(silent.Url("/")));
    QTest::qWait(200);
    QElapsedTimer timer;
    timer.start();
    delete Pane;
    EXPECT_LT(timer.elapsed(), 2000);
}

} // namespace
