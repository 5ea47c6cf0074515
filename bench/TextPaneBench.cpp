// The text pane (the Windows build's) showing the publisher's page and pages
// made to hold the window or fill its memory, over a loopback site: the time
// from Navigate until the page and its images have settled, the longest the
// window's thread went without turning its event loop meanwhile, and the
// process's peak memory during the load; and clicks on another tab while the
// pane loads and after, timed until the tab has changed and been painted.
//   build/bench/korvane_bench_textpane
// On Windows the peak cannot start again between benchmarks; measure there one
// benchmark a process (--benchmark_filter), as README says.
#include "HostilePages.h"
#include "LoopbackSite.h"
#include "Median.h"
#include "ProcessMemory.h"
#include "QtWait.h"
#include "TabClickTimer.h"
#include "WebPane.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace korvane;
using namespace korvane::test;
using korvane::bench::Median;
using korvane::bench::ProcessMemory;
using korvane::bench::TabClickTimer;

namespace {

constexpr int kLoadLimitMs = 300'000;
constexpr int kTickMs = 5;
// The pane's usual size in the window.
constexpr int kPaneWidth = 977;
constexpr int kPaneHeight = 513;
// A seller clicking the tabs: a click every so often while the page loads,
// and this many once it has settled.
constexpr std::chrono::milliseconds kClickPace{50};
constexpr int kClicksAfterLoad = 10;
constexpr int kClickAnswerLimitMs = 60'000;

std::string Png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Shows site's path in a fresh pane in a window of the pane's usual size,
// each iteration, and reports the figures.
void ShowPage(benchmark::State& state, const std::function<void(LoopbackSite&)>& put) {
    LoopbackSite site;
    put(site);
    double longestStall = 0, peak = 0, growth = 0;
    bool settledAll = true;
    const double atStart = ProcessMemory::ResidentMiB();
    bool peakResets = true;
    for (auto _ : state) {
        QWidget window;
        window.resize(kPaneWidth, kPaneHeight);
        auto* pane = new TWebPane(&window);
        pane->setGeometry(0, 0, kPaneWidth, kPaneHeight);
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
        peakResets = ProcessMemory::ResetPeak();
        const double before = peakResets ? ProcessMemory::ResidentMiB() : atStart;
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
        peak = std::max(peak, ProcessMemory::PeakMiB());
        growth = std::max(growth, ProcessMemory::PeakMiB() - before);
        delete pane;
    }
    state.counters["longest_stall_ms"] = longestStall;
    if (peakResets) {
        state.counters["peak_rss_MiB"] = peak;
        state.counters["peak_growth_MiB"] = growth;
    } else {
        // The peak since the process began, and its growth over the memory in
        // use when this benchmark began: this benchmark's own when it is the
        // only one the process runs.
        state.counters["process_peak_MiB"] = peak;
        state.counters["peak_over_start_MiB"] = growth;
    }
    if (!settledAll)
        state.SkipWithError("a load did not settle within the bench's limit");
}

void PutPage(LoopbackSite& site, const std::string& html) {
    site.Put("/page.html", "text/html", html);
}

void PutPublisherPage(LoopbackSite& site) {
    std::vector<std::string> images;
    for (int i = 0; i < 10; ++i) {
        images.push_back("/img/" + std::to_string(i) + ".png");
        site.Put(images.back(), "image/png", Png(200, 100));
    }
    PutPage(site, PublisherPage(images));
}

// 64 small files of 2048 x 2048 pixels each (16 MiB decoded apiece).
void PutImagesThatUnpackLarge(LoopbackSite& site) {
    const std::string png = Png(2048, 2048);
    std::vector<std::string> images;
    for (int i = 0; i < 64; ++i) {
        images.push_back("/big/" + std::to_string(i) + ".png");
        site.Put(images.back(), "image/png", png);
    }
    PutPage(site, ImagesPage(images));
}

void BM_PublisherPage(benchmark::State& state) {
    ShowPage(state, PutPublisherPage);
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

void BM_ImagesThatUnpackLarge(benchmark::State& state) {
    ShowPage(state, PutImagesThatUnpackLarge);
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

double Longest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void Append(std::vector<double>& to, const std::vector<double>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The pane in a tab beside another, as in the window: while it loads site's
// page, and again once the page has settled, the other tab's header and the
// pane's are clicked in turn at a steady pace. Each click's latency runs from
// its posting until its tab is the current one ("click"), and until the page
// that tab shows has been painted ("paint"); a click posted before the load
// was seen to settle counts as during it. A click takes the pane off the screen,
// which spares a load its layout until the pane is back, so each iteration
// clicks first a little later than the last: the clicks land at every stage
// of a load, as a seller's would.
void ClickTabs(benchmark::State& state, const std::function<void(LoopbackSite&)>& put) {
    LoopbackSite site;
    put(site);
    TabClickTimer::Figures during, after;
    bool settledAll = true, answeredAll = true;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        const auto firstClick = kClickPace * iteration++ / state.max_iterations;
        QTabWidget tabs;
        auto* pane = new TWebPane;
        tabs.addTab(pane, QStringLiteral("页面"));
        tabs.addTab(new QLabel(QStringLiteral("排名")), QStringLiteral("排名"));
        tabs.resize(kPaneWidth, kPaneHeight + tabs.tabBar()->sizeHint().height());
        tabs.show();
        QApplication::processEvents();
        bool settled = false;
        QObject::connect(pane, &TWebPane::ImagesSettled, [&settled] { settled = true; });
        TabClickTimer clicks(tabs, kClickPace);
        QElapsedTimer clock;
        clock.start();
        clicks.Start(firstClick);
        pane->Navigate(QString::fromStdString(site.Url("/page.html")));
        settledAll &= WaitUntil([&] { return settled; }, kLoadLimitMs);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        clicks.Stop();
        answeredAll &= clicks.WaitForAnswers(kClickAnswerLimitMs);
        const TabClickTimer::Figures load = clicks.Take();

        clicks.Start();
        WaitUntil([&] { return clicks.Posted() >= kClicksAfterLoad; }, kLoadLimitMs);
        clicks.Stop();
        answeredAll &= clicks.WaitForAnswers(kClickAnswerLimitMs);
        const TabClickTimer::Figures settledFigures = clicks.Take();

        for (auto [into, from] : {std::pair{&during, &load}, std::pair{&after, &settledFigures}}) {
            Append(into->ChangedMs, from->ChangedMs);
            Append(into->PaintedMs, from->PaintedMs);
            into->Posted += from->Posted;
            into->Missed += from->Missed;
        }
    }
    state.counters["click_load_max_ms"] = Longest(during.ChangedMs);
    state.counters["click_load_median_ms"] = Median(during.ChangedMs);
    state.counters["paint_load_max_ms"] = Longest(during.PaintedMs);
    state.counters["click_after_max_ms"] = Longest(after.ChangedMs);
    state.counters["click_after_median_ms"] = Median(after.ChangedMs);
    state.counters["paint_after_max_ms"] = Longest(after.PaintedMs);
    state.counters["clicks_load"] = during.Posted;
    if (!settledAll)
        state.SkipWithError("a load did not settle within the bench's limit");
    else if (!answeredAll || during.Missed + after.Missed > 0)
        state.SkipWithError("a click did not change the tab, or was never painted");
}

void BM_ClickTabsPublisherPage(benchmark::State& state) {
    ClickTabs(state, PutPublisherPage);
}
BENCHMARK(BM_ClickTabsPublisherPage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_ClickTabsNestedTables(benchmark::State& state) {
    ClickTabs(state, [&state](LoopbackSite& site) {
        PutPage(site, NestedTables(static_cast<int>(state.range(0))));
    });
}
BENCHMARK(BM_ClickTabsNestedTables)
    ->Arg(18)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_ClickTabsManySmallElements(benchmark::State& state) {
    ClickTabs(state, [&state](LoopbackSite& site) {
        PutPage(site, ManySmallElements(static_cast<int>(state.range(0))));
    });
}
BENCHMARK(BM_ClickTabsManySmallElements)
    ->Arg(80000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_ClickTabsOneHugeLine(benchmark::State& state) {
    ClickTabs(state, [&state](LoopbackSite& site) {
        PutPage(site, OneHugeLine(static_cast<int>(state.range(1)), state.range(0) != 0));
    });
}
BENCHMARK(BM_ClickTabsOneHugeLine)
    ->ArgNames({"words", "bytes"})
    ->Args({1, 1000 * 1000})
    ->Args({0, 1000 * 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_ClickTabsImagesThatUnpackLarge(benchmark::State& state) {
    ClickTabs(state, PutImagesThatUnpackLarge);
}
BENCHMARK(BM_ClickTabsImagesThatUnpackLarge)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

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
