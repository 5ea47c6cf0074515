#include "WebPane.h"

#include "FailureWords.h"
#include "GbkConversion.h"
#include "IdAbortSignal.h"
#include "IdException.h"
#include "IdHTTP.h"
#include "KeepWithinParent.h"
#include "PageGate.h"
#include "PageText.h"
#include "PaneImageHandler.h"
#include "UserRegistry.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <cctype>

#include <algorithm>
#include <optional>

namespace korvane {

namespace {

// Each single wait of a fetch for the pane: for data, and for the connect
// with its name lookup. The whole page and each image have limits of their
// own (TTextPaneLimits).
constexpr std::int32_t kReadTimeoutMs = 30000;
// How long the page waits for more images before it is laid out again.
constexpr int kRelayoutDelayMs = 50;

// The only address scheme the pane fetches: the client speaks plain HTTP.
bool IsFetchable(const QUrl& url) {
    return url.scheme() == u"http" && !url.host().isEmpty();
}

std::int64_t PixelsOf(QSize size) {
    return static_cast<std::int64_t>(size.width()) * size.height();
}

// An image from bytes, unless it would unpack into more than pixels; held at
// 32 bits a pixel at most, whatever depth the file has.
QImage DecodeImage(const QByteArray& bytes, std::int64_t pixels) {
    if (pixels <= 0)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The file's own word on its size is checked first; the reader's limit
    // holds a file that says one size and unpacks into another (64 bits a
    // pixel at most while it is read).
    constexpr std::int64_t kMiB = 1024 * 1024;
    reader.setAllocationLimit(static_cast<int>((pixels * 8 + kMiB - 1) / kMiB));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || PixelsOf(size) > pixels)
        return {};
    QImage image = reader.read();
    if (image.isNull() || PixelsOf(image.size()) > pixels)
        return {};
    if (image.depth() > 32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    return image;
}

// The bytes of a base64 data: address, or nothing.
std::optional<QByteArray> DataAddressBytes(const QString& name) {
    const qsizetype comma = name.indexOf(u',');
    if (comma < 0 || !name.left(comma).endsWith(u";base64", Qt::CaseInsensitive))
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(name.mid(comma + 1).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Why the page could not be fetched, in the status line's words, never the
// client's own English message. The status line's words for a redirect to
// https speak of the marketplace; here it is the publisher's site.
QString FailureText(const std::exception_ptr& error) {
    const TFetchFailure failure = TFetchFailure::Describe(error, 0);
    if (failure.Kind == TFetchFailureKind::LoginRequired)
        return QString::fromUtf8("网站要求加密连接（https），本程序无法读取");
    return QString::fromStdString(FailureWords(failure));
}

// An http fetch within the given limits; what the pane makes of the answer.
template <typename Setup>
void FetchInto(const QUrl& url, Setup setUp, std::string& body, std::string& contentType, bool& ok,
               QString& error) {
    http::TIdHTTP client;
    client.ReadTimeout = kReadTimeoutMs;
    client.HandleRedirects = true;
    setUp(client);
    try {
        client.GetPage(url.toString(QUrl::FullyEncoded).toStdString(), body);
        ok = true;
    } catch (const http::EIdHTTPProtocolException& failure) {
        // The server's own page for an error is still its page.
        body = failure.ErrorBody;
        ok = !body.empty();
        error = FailureText(std::current_exception());
    } catch (const std::exception&) {
        body.clear();
        ok = false;
        error = FailureText(std::current_exception());
    }
    contentType = client.Response().ContentType;
}

// Keys that belong to the page while it has focus, even where the window
// would otherwise take them as shortcuts, as in the web engine's pane.
bool IsPageKey(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return key.modifiers().testFlag(Qt::ControlModifier);
    }
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The name after "charset=" in text from at, lower case; "" when none.
std::string CharsetAfter(const std::string& text, std::size_t at) {
    const std::size_t key = text.find("charset", at);
    if (key == std::string::npos)
        return {};
    std::size_t i = key + 7;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i >= text.size() || text[i] != '=')
        return {};
    ++i;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '"' || text[i] == '\''))
        ++i;
    std::size_t end = i;
    while (end < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '-' ||
            text[end] == '_' || text[end] == '.' || text[end] == ':'))
        ++end;
    return text.substr(i, end - i);
}

// The character set a page names in its Content-Type header or, failing
// that, in a meta tag near its start; lower case, "" when none. Read without
// Qt's regular expressions: this runs on the fetch's thread, and their
// per-thread state is torn down at the thread's end in a way MinGW's
// runtime gets wrong (the picture crash).
std::string CharsetOf(const std::string& contentType, const std::string& body) {
    std::string charset = CharsetAfter(Lower(contentType), 0);
    if (!charset.empty())
        return charset;
    // <meta charset="..."> or <meta http-equiv=... content="...; charset=...">.
    const std::string head = Lower(body.substr(0, 4096));
    for (std::size_t meta = head.find("<meta"); meta != std::string::npos;
         meta = head.find("<meta", meta + 5)) {
        const std::size_t end = head.find('>', meta);
        charset = CharsetAfter(head.substr(0, end == std::string::npos ? head.size() : end), meta);
        if (!charset.empty())
            return charset;
    }
    return {};
}

// A page that names UTF-8 (or Latin-1) is read so; every other page as GBK,
// in which the publisher's pages, as the marketplace's, are written, said or not.
QString DecodePage(const std::string& contentType, const std::string& body) {
    const std::string charset = CharsetOf(contentType, body);
    if (charset == "utf-8" || charset == "utf8")
        return QString::fromUtf8(body);
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii")
        return QString::fromLatin1(body);
    return QString::fromStdString(TGbkConversion::ToUtf8(body));
}

// In the words of the web engine's own page for a site it cannot reach, so
// the seller sees the same whichever pane the build has.
QString ErrorPage(const QUrl& url, const QString& error) {
    return QStringLiteral("<html><body><h2>无法访问此网站</h2>"
                          "<p>无法连接到 <b>%1</b>。</p>"
                          "<p style=\"color:#5f6368\">%2</p></body></html>")
        .arg(url.host().toHtmlEscaped(), error.toHtmlEscaped());
}

// What the pane says above a page shown as its text alone.
QString TextOnlyNote(const QString& reason) {
    return QString::fromUtf8("此网页过于复杂（%1），只显示其中的文字。").arg(reason);
}

} // namespace

TWebPane::TWebPane(QWidget* parent)
    : QTextBrowser(parent), Abort(std::make_shared<http::TIdAbortSignal>()) {
    // Qt looks for its image plug-ins when an image is first read, and reads
    // their folder with regular expressions, whose per-thread state MinGW's
    // runtime frees before tearing it down at the end of a thread Qt did not
    // start: found on the image thread, the first picture crashed the
    // program when that thread ended. Found here, on the window's thread.
    static const bool pluginsFound = !QImageReader::supportedImageFormats().isEmpty();
    Q_UNUSED(pluginsFound);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Links leave for the browser; the pane itself never follows one.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &TWebPane::OpenLink);
    // The window places its panes past their tabs' edges (the frame of the
    // old engine hid there); the scroll bars and the text's right edge would
    // then lie outside the part that shows.
    new TKeepWithinParent(this);
    document()->documentLayout()->registerHandler(
        QTextFormat::ImageObject,
        new TPaneImageHandler([this](const QString& name) { return HeldImage(name); }, this));
}

TWebPane::~TWebPane() {
    // Every wait of a fetch, its name lookup included, watches the signal,
    // so the threads end at once.
    Abort->Raise();
    for (std::thread& worker : Workers)
        worker.join();
    (Registry != nullptr ? *Registry : PlatformUserRegistry())
        .DeleteValue(QString::fromLatin1(kPostPlatformKey), UserAgentText);
}

void TWebPane::Navigate(const QString& url) {
    if (url.isEmpty())
        return;
    const std::uint64_t generation = ++Generation;
    Address = QUrl(url);
    Images.clear();
    Names.clear();
    const QUrl address = Address;
    const TTextPaneLimits limits = Limits;
    StartWorker([this, generation, address, limits] {
        auto page = std::make_shared<TFetched>();
        if (IsFetchable(address)) {
            std::string body, contentType;
            FetchInto(
                address,
                [&limits](http::TIdHTTP& client) {
                    client.AnswerTimeout = limits.PageAnswerMs;
                    client.MaxBodyBytes = limits.PageBytes;
                },
                body, contentType, page->Ok, page->Error);
            if (page->Ok) {
                // Measured here, off the window's thread, before any layout.
                page->Html = DecodePage(contentType, body);
                const auto verdict = TPageGate::Judge(TPageGate::Measure(page->Html), limits);
                if (verdict != TPageGate::TVerdict::Rich) {
                    page->Reason = TPageGate::Reason(verdict);
                    page->Text = TPageText::Of(page->Html, kTextPaneTextLineChars,
                                               kTextPaneMaxShownTextChars);
                    page->Html.clear();
                }
            }
        } else {
            page->Error = QString::fromUtf8("本程序只显示http网页");
        }
        Deliver(generation, [this, address, page] { ShowPage(address, *page); });
    });
}

void TWebPane::StartWorker(std::function<void()> work) {
    Workers.emplace_back([work = std::move(work), abort = Abort] {
        const http::TIdAbortScope scope(abort);
        work();
    });
}

void TWebPane::Deliver(std::uint64_t generation, std::function<void()> action) {
    if (Abort->Raised())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, generation, action = std::move(action)] {
            if (generation == Generation)
                action();
        },
        Qt::QueuedConnection);
}

void TWebPane::ShowPage(const QUrl& url, TFetched& page) {
    document()->setBaseUrl(url);
    const bool rich = page.Ok && page.Reason.isEmpty();
    if (rich)
        setHtml(page.Html);
    else if (page.Ok)
        setPlainText(TextOnlyNote(page.Reason) + QStringLiteral("\n\n") + page.Text);
    else
        setHtml(ErrorPage(url, page.Error));
    emit PageShown(page.Ok);
    if (rich && Download.testFlag(TDownloadControlOption::DownloadImages))
        FetchImages();
    else
        emit ImagesSettled();
}

// The page's images, one after another on one thread, each shown as it
// arrives, up to the page's bounds: http addresses fetched through the
// client, small data: addresses decoded from what the page wrote. Every other
// one stays an empty place.
void TWebPane::FetchImages() {
    std::vector<TImageSource> wanted;
    QSet<QUrl> seen;
    int fetched = 0, written = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            auto known = Names.constFind(name);
            if (known == Names.cend())
                known = Names.insert(name, Address.resolved(QUrl(name)));
            const QUrl url = *known;
            if (seen.contains(url))
                continue;
            if (url.scheme() == u"data") {
                if (name.size() > Limits.DataImageChars || written >= Limits.DataImagesPerPage)
                    continue;
                if (const auto bytes = DataAddressBytes(name)) {
                    seen.insert(url);
                    wanted.push_back({url, *bytes});
                    ++written;
                }
                continue;
            }
            if (IsFetchable(url) && fetched < Limits.ImagesPerPage) {
                seen.insert(url);
                wanted.push_back({url, {}});
                ++fetched;
            }
        }
    }
    if (wanted.empty()) {
        emit ImagesSettled();
        return;
    }
    const std::uint64_t generation = Generation;
    const TTextPaneLimits limits = Limits;
    StartWorker([this, generation, wanted = std::move(wanted), limits, abort = Abort] {
        std::int64_t bytesLeft = limits.ImageBytesPerPage;
        std::int64_t pixelsLeft = limits.ImagePixelsPerPage;
        for (const TImageSource& source : wanted) {
            if (abort->Raised())
                break;
            QByteArray bytes = source.Written;
            if (bytes.isEmpty()) {
                if (bytesLeft <= 0)
                    continue;
                std::string body, contentType;
                bool ok = false;
                QString error;
                FetchInto(
                    source.Url,
                    [&](http::TIdHTTP& client) {
                        client.AnswerTimeout = limits.ImageAnswerMs;
                        client.MaxBodyBytes = std::min(limits.ImageBytes, bytesLeft);
                    },
                    body, contentType, ok, error);
                bytesLeft -= static_cast<std::int64_t>(body.size());
                if (!ok)
                    continue;
                bytes = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
            }
            const QImage image = DecodeImage(bytes, std::min(limits.ImagePixels, pixelsLeft));
            if (image.isNull())
                continue;
            pixelsLeft -= PixelsOf(image.size());
            Deliver(generation, [this, url = source.Url, image] { HoldImage(url, image); });
        }
        Deliver(generation, [this] {
            if (RelayoutPending)
                Relayout();
            emit ImagesSettled();
        });
    });
}

void TWebPane::HoldImage(const QUrl& url, const QImage& image) {
    if (image.isNull())
        return;
    Images.insert(url, image);
    if (RelayoutPending)
        return;
    RelayoutPending = true;
    // Images arriving together cost one layout of the page, not one each.
    QTimer::singleShot(kRelayoutDelayMs, this, &TWebPane::Relayout);
}

void TWebPane::Relayout() {
    RelayoutPending = false;
    // Lays the page out again, now with its images' sizes.
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}

std::int64_t TWebPane::HeldImageBytes() const {
    std::int64_t bytes = 0;
    for (const QImage& image : Images)
        bytes += image.sizeInBytes();
    return bytes;
}

QImage TWebPane::HeldImage(const QString& name) const {
    if (Images.isEmpty())
        return {};
    const auto known = Names.constFind(name);
    return Images.value(known != Names.cend() ? *known : Address.resolved(QUrl(name)));
}

QVariant TWebPane::loadResource(int type, const QUrl& name) {
    // Whatever the page names -- an image, a style sheet, a background --
    // comes from what the pane holds, or is empty: never an invalid answer,
    // which would let the document read the file or resource itself.
    if (type == QTextDocument::ImageResource) {
        const QImage held = Images.value(Address.resolved(name));
        if (!held.isNull())
            return held;
        QImage nothing(1, 1, QImage::Format_ARGB32);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString(QLatin1Char(' '));
    return QByteArray(" ");
}

void TWebPane::OpenLink(const QUrl& url) {
    const QUrl target = Address.resolved(url);
    // A link within the page only scrolls it.
    if (target.matches(Address, QUrl::RemoveFragment) && url.hasFragment()) {
        scrollToAnchor(url.fragment());
        return;
    }
    // Only a web address goes to the browser: a file link would run the
    // program it names, and any other scheme starts some other handler.
    if (target.scheme() != u"http" && target.scheme() != u"https")
        return;
    if (Opener)
        Opener(target);
}

void TWebPane::SetUserInterfaceOptions(TUserInterfaceOptions options) {
    Interface = options;
    const Qt::ScrollBarPolicy policy = Interface.testFlag(TUserInterfaceOption::ScrollNo)
                                           ? Qt::ScrollBarAlwaysOff
                                           : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

void TWebPane::SetRightClickMenu(bool allowed) {
    Menu = allowed;
    setContextMenuPolicy(allowed ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

bool TWebPane::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto& key = static_cast<QKeyEvent&>(*event);
        // Accepting the override keeps window shortcuts from taking the key;
        // the key press itself then comes here.
        if (Keys.Disables(key) || IsPageKey(key)) {
            key.accept();
            return true;
        }
    }
    return QTextBrowser::event(event);
}

// The pane reaches past its tab's edges: the frame goes round the part that
// shows, in the highlight colour, as the tables' and the chart's focus frame.
void TWebPane::paintEvent(QPaintEvent* event) {
    QTextBrowser::paintEvent(event);
    if (!hasFocus())
        return;
    const QRect shown = visibleRegion().boundingRect();
    if (shown.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), kFocusWidth,
                        Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const QRect inViewport =
        QRect(viewport()->mapFrom(this, shown.topLeft()), shown.size()) & viewport()->rect();
    painter.drawRect(
        inViewport.adjusted(kFocusWidth / 2, kFocusWidth / 2, -kFocusWidth / 2, -kFocusWidth / 2));
}

void TWebPane::focusInEvent(QFocusEvent* event) {
    QTextBrowser::focusInEvent(event);
    viewport()->update();
}

void TWebPane::focusOutEvent(QFocusEvent* event) {
    QTextBrowser::focusOutEvent(event);
    viewport()->update();
}

void TWebPane::keyPressEvent(QKeyEvent* event) {
    if (Keys.Disables(*event)) {
        event->accept();
        return;
    }
    // A page is read as in a browser: the keys move through it, as the pane
    // has no cursor of its own for them to move.
    const auto scroll = [this, event](QAbstractSlider::SliderAction action) {
        verticalScrollBar()->triggerAction(action);
        event->accept();
    };
    if (event->matches(QKeySequence::MoveToEndOfDocument) || event->key() == Qt::Key_End)
        return scroll(QAbstractSlider::SliderToMaximum);
    if (event->matches(QKeySequence::MoveToStartOfDocument) || event->key() == Qt::Key_Home)
        return scroll(QAbstractSlider::SliderToMinimum);
    if (event->key() == Qt::Key_PageDown ||
        (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier))
        return scroll(QAbstractSlider::SliderPageStepAdd);
    if (event->key() == Qt::Key_PageUp ||
        (event->key() == Qt::Key_Space && event->modifiers() == Qt::ShiftModifier))
        return scroll(QAbstractSlider::SliderPageStepSub);
    QTextBrowser::keyPressEvent(event);
}

} // namespace korvane
