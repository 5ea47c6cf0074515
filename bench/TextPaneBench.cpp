// The text pane (the Windows build's) showing the publisher's page and pages
// made to hold the window or fill its memory, over a loopback site: the time
// from Navigate until the page and its images have settled, the longest the
// window's thread went without turning its event loop meanwhile, and the
// process's peak memory during the load.
//   build/bench/korvane_bench_textpane
#include "HostilePages.h"
#include "LoopbackSite.h"
#include "QtWait.h"
#include "WebPane.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kLoadLimitMs = 300'000;
constexpr int kTickMs = 5;

std::string Png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The process's peak resident memory since the last reset, in MiB (Linux).
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Makes the peak start again from the memory in use now.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Shows site's path in a fresh pane in a window of the pane's usual size,
// each iteration, and reports the figures.
void ShowPage(benchmark::State& state, const std::function<void(LoopbackSite&)>& put) {
    LoopbackSite site;
    put(site);
    double longestStall = 0, peak = 0, growth = 0;
    bool settledAll = true;
    for (auto _ : state) {
        QWidget window;
        window.resize(977, 513);
        auto* pane = new TWebPane(&window);
        pane->setGeometry(0, 0, 977, 513);
        window.show();
        QApplication::processEvents();
        bool settled = false;
        QObject::connect(pane, &TWebPane::ImagesSettled, [&settled] { settled = true; });
        QElapsedTimer sinceTick;
        double stall = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            stall = std::max(stall, static_cast<double>(sinceTick.elapsed()));
            sinceTick.restart();
        });
        const double before = ResidentMiB();
        ResetPeak();
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        tick.start(kTickMs);
        pane->Navigate(QString::fromStdString(site.Url("/page.html")));
        // Shown means laid out and painted, as the seller sees it.
        settledAll &= WaitUntil([&] { return settled; }, kLoadLimitMs);
        pane->viewport()->repaint();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        stall = std::max(stall, static_cast<double>(sinceTick.elapsed()));
        tick.stop();
        longestStall = std::max(longestStall, stall);
        peak = std::max(peak, PeakMiB());
        growth = std::max(growth, PeakMiB() - before);
        delete pane;
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["peak_rss_MiB"] = peak;
    state.counters["peak_growth_MiB"] = growth;
    if (!settledAll)
        state.SkipWithError("a load did not settle within the bench's limit");
}

void PutPage(LoopbackSite& site, const std::string& html) {
    site.Put("/page.html", "text/html", html);
}

void BM_PublisherPage(benchmark::State& state) {
    ShowPage(state, [](LoopbackSite& site) {
        std::vector<std::string> images;
        for (int i = 0; i < 10; ++i) {
            images.push_back("/img/" + std::to_string(i) + ".png");
            site.Put(images.back(), "image/png", Png(200, 100));
        }
        PutPage(site, PublisherPage(images));
    });
}
BENCHMARK(BM_PublisherPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NestedTables(benchmark::State& state) {
    ShowPage(state, [&state](LoopbackSite& site) {
        PutPage(site, NestedTables(static_cast<int>(state.range(0))));
    });
}
BENCHMARK(BM_NestedTables)
    ->Arg(8)
    ->Arg(12)
    ->Arg(18)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_NestedLists(benchmark::State& state) {
    ShowPage(state, [&state](LoopbackSite& site) {
        PutPage(site, NestedLists(static_cast<int>(state.range(0))));
    });
}
BENCHMARK(BM_NestedLists)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NestedBlocks(benchmark::State& state) {
    ShowPage(state, [&state](LoopbackSite& site) {
        PutPage(site, NestedBlocks(static_cast<int>(state.range(0))));
    });
}
BENCHMARK(BM_NestedBlocks)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One paragraph of nearly the whole page bound, in words and as one word.
void BM_OneHugeLine(benchmark::State& state) {
    ShowPage(state, [&state](LoopbackSite& site) {
        PutPage(site, OneHugeLine(static_cast<int>(state.range(1)), state.range(0) != 0));
    });
}
BENCHMARK(BM_OneHugeLine)
    ->ArgNames({"words", "bytes"})
    ->Args({1, 1000 * 1000})
    ->Args({0, 1000 * 1000})
    ->Args({1, 19000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ManySmallElements(benchmark::State& state) {
    ShowPage(state, [&state](LoopbackSite& site) {
        PutPage(site, ManySmallElements(static_cast<int>(state.range(0))));
    });
}
BENCHMARK(BM_ManySmallElements)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(80000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 64 small files of 2048 x 2048 pixels each (16 MiB decoded apiece).
void BM_ImagesThatUnpackLarge(benchmark::State& state) {
    ShowPage(state, [](LoopbackSite& site) {
        const std::string png = Png(2048, 2048);
        std::vector<std::string> images;
        for (int i = 0; i < 64; ++i) {
            images.push_back("/big/" + std::to_string(i) + ".png");
            site.Put(images.back(), "image/png", png);
        }
        PutPage(site, ImagesPage(images));
    });
}
BENCHMARK(BM_ImagesThatUnpackLarge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// As many data: images as the page's bound holds (about 11 KB written, 8 MiB
// decoded each).
void BM_DataImages(benchmark::State& state) {
    ShowPage(state, [](LoopbackSite& site) {
        QImage image(1448, 1448, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Each address told apart by bytes past the picture's end.
        std::vector<std::string> images;
        std::size_t written = 0;
        for (int i = 0; written + 20000 < 1024 * 1024; ++i) {
            images.push_back("data:image/png;base64," +
                             (png + QByteArray::number(i)).toBase64().toStdString());
            written += images.back().size() + 12;
        }
        PutPage(site, ImagesPage(images));
    });
}
BENCHMARK(BM_DataImages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Offscreen unless the environment chose a platform (QT_QPA_PLATFORM=xcb under Xvfb).
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
