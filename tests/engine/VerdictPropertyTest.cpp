// Generated shops whose truth is known, read through the real crawl, client
// and analysis against a loopback marketplace, judged by the truth alone.
//   KORVANE_VERDICT_SHOPS  shops to run (default 1000)
//   KORVANE_VERDICT_SEED   first seed (default 1); alone, replays that shop
//   KORVANE_VERDICT_JOBS   shops run at once (default 6: most of a run waits)
#include "GeneratedShop.h"
#include "ThreadUnit.h"
#include "TruthMarketplace.h"
#include "VerdictOracle.h"
#include "VerdictRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace {

// Short limits, so that a trickled page or one never answered costs little.
constexpr TFetchLimits kQuickLimits{150, 400};

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    // Falls back when the variable is unset or empty, and otherwise reads it in base 10.
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// A replayed shop's truth in brief.
std::string Describe(const ShopPlan& plan) {
    long hidden = 0;
    long unreadable = 0;
    // Counts hidden items and items whose figure is anything other than Plain.
    for (const ShopItem& item : plan.Items) {
        hidden += item.Hidden ? 1 : 0;
        unreadable += item.Figure != SalesFigure::Plain ? 1 : 0;
    }
    std::string text = std::to_string(plan.Items.size()) + " items, " + std::to_string(hidden) +
                       " hidden, " + std::to_string(unreadable) + " figures unreadable";
    // Each shift reads as old sales -> new sales, followed by when it applied.
    for (const SalesShift& shift : plan.Shifts)
        text += ", item " + plan.Items[shift.Item].Id + " sells " +
                std::to_string(plan.Items[shift.Item].Sales) + " -> " +
                std::to_string(shift.Sales) +
                (shift.At == SalesShift::When::AfterSalesPage
                     ? " after sales page " + std::to_string(shift.Page)
                 : shift.At == SalesShift::When::BetweenPasses ? " between the passes"
                                                               : " at the first reread");
    // kMoments is indexed by event.At, so its order must follow ItemEvent's moments; the page
    // number is appended only when it is positive.
    static constexpr std::array<const char*, 4> kMoments{
        "after sales page", "between the passes", "after default page", "at the first reread"};
    for (const ItemEvent& event : plan.Events)
        text += ", item " + plan.Items[event.Item].Id +
                (event.Listed ? " listed " : " taken down ") +
                kMoments[static_cast<std::size_t>(event.At)] +
                (event.Page > 0 ? " " + std::to_string(event.Page) : "");
    // move.To is zero-based and is printed one higher, as a place.
    for (const DefaultMove& move : plan.DefaultMoves)
        text += ", item " + plan.Items[move.Item].Id + " moves to default place " +
                std::to_string(move.To + 1) + " after default page " +
                std::to_string(move.AfterPage);
    // ShortPages is keyed by a (phase, page) pair, and its value is how many items that page was
    // short by.
    for (const auto& [where, fewer] : plan.ShortPages)
        text += std::string(", ") + (where.first == Phase::Sales ? "sales" : "default") + " page " +
                std::to_string(where.second) + " short by " + std::to_string(fewer);
    for (const ShopItem& item : plan.Items)
        if (item.NoId)
            text += ", item " + item.Id + " shown without its id";
    if (plan.TiesReshuffled)
        text += ", ties in a new order at each request";
    if (plan.SalesDuplicate)
        text += ", listed twice in the sales order: " + plan.Items[*plan.SalesDuplicate].Id;
    if (plan.DefaultDuplicate)
        text += ", listed twice in the default order: " + plan.Items[*plan.DefaultDuplicate].Id;
    // The default order is printed only for shops of at most 60 items. Each entry is number:sales,
    // with h for hidden and ? for an unreadable figure; for example, "1:9h" is item 1 selling 9
    // and hidden.
    if (plan.Items.size() <= 60) {
        text += "\ndefault order, item:sales:";
        for (const std::size_t item : plan.DefaultOrder)
            text += " " + std::to_string(item + 1) + ":" + std::to_string(plan.Items[item].Sales) +
                    (plan.Items[item].Hidden ? "h" : "") +
                    (plan.Items[item].Figure != SalesFigure::Plain ? "?" : "");
    }
    return text;
}

// What the generated marketplaces did, and what the oracle found, over all shops.
struct Tally {
    // Lock guards every field; Count builds each shop's figures in a local map first and takes the
    // lock only to merge them.
    std::mutex Lock;
    // Keyed by the same names the coverage checks at the end of the test look up.
    std::map<std::string, long> Behaviours;
    std::map<std::string, long> Endings;
    std::map<ViolationKind, long> Violations;
    // Seeds keeps at most five per kind, and Examples keeps at most 20 over all kinds.
    std::map<ViolationKind, std::vector<std::uint64_t>> Seeds;
    std::vector<std::string> Examples;
    long Untellable = 0;
    std::vector<std::uint64_t> UntellableSeeds;
    // Truly hidden items read, and of those shown unsettled, in listings
    // that held still and in those that moved.
    long StillHidden = 0;
    long StillUnsettled = 0;
    long MovingHidden = 0;
    long MovingUnsettled = 0;

    void Count(const ShopPlan& plan, const MarketLog& log, const RunOutcome& run,
               const OracleFindings& findings) {
        std::map<std::string, long> seen;
        // A page past the listing is counted as a 404, whatever its behaviour.
        for (const ServedPage& page : log.Pages)
            if (page.PastTheListing)
                ++seen["page-past-the-listing-404"];
            else if (page.Behaviour != PageBehaviour::Whole)
                ++seen[std::string(BehaviourName(page.Behaviour))];
        // An odd figure counts only if the default pass actually served it unreadable.
        for (const ShopItem& item : plan.Items)
            if (item.Figure != SalesFigure::Plain && log.UnreadableInDefault.contains(item.Id))
                ++seen[std::string(FigureName(item.Figure))];
        if (log.SalesCutServed || log.DefaultCutServed)
            ++seen[plan.CutShowsEnd ? "cut-page-100-shows-end" : "cut-page-100-next-link"];
        if (log.SalesDuplicateServed)
            ++seen["duplicate-in-sales"];
        if (log.DefaultDuplicateServed)
            ++seen["duplicate-in-default"];
        // ShiftsApplied slots 0 to 2 are the sales pass, between the passes and the reread.
        seen["shift-during-sales-pass"] = log.ShiftsApplied[0];
        seen["shift-between-passes"] = log.ShiftsApplied[1];
        seen["shift-at-reread"] = log.ShiftsApplied[2];
        // Planned reread shifts are counted apart, because they apply only when a reread happens.
        for (const SalesShift& shift : plan.Shifts)
            if (shift.At == SalesShift::When::AtReread)
                ++seen["shift-at-reread (planned)"];
        if (std::any_of(log.Pages.begin(), log.Pages.end(),
                        [](const ServedPage& page) { return page.Of == Phase::Reread; }))
            ++seen["sales-page-reread"];
        if (std::any_of(plan.Items.begin(), plan.Items.end(),
                        [](const ShopItem& item) { return item.Hidden; }))
            ++seen["hidden-items"];
        // kMoments follows the slot order of TakenDown and NewlyListed, which both have four
        // slots.
        for (std::size_t at = 0; at < log.TakenDown.size(); ++at) {
            static constexpr std::array<const char*, 4> kMoments{
                "during-sales-pass", "between-passes", "during-default-pass", "at-reread"};
            seen[std::string("taken-down-") + kMoments[at]] = log.TakenDown[at];
            seen[std::string("newly-listed-") + kMoments[at]] = log.NewlyListed[at];
        }
        seen["default-listing-moves"] = log.DefaultMovesApplied;
        seen["short-page-before-last"] = log.ShortPagesServed;
        seen["ties-in-new-order (pages)"] = log.TieOrdersServed;
        seen["address-without-id"] = static_cast<long>(log.TitleOfNoId.size());
        seen["best-seller-default-page-fails"] = plan.BestSellerPageFails ? 1 : 0;
        // A big shop means more than 4200 items with at least 50 of them hidden.
        if (plan.Items.size() > 4200 &&
            std::count_if(plan.Items.begin(), plan.Items.end(),
                          [](const ShopItem& item) { return item.Hidden; }) >= 50)
            ++seen["big-shop-many-hidden"];
        // A listing that held still: nothing moved, left or joined, no tie
        // reordered, every page before the last full, nothing shown twice.
        const bool still =
            log.ShiftsApplied == std::array<int, 3>{} && log.TakenDown == std::array<int, 4>{} &&
            log.NewlyListed == std::array<int, 4>{} && log.DefaultMovesApplied == 0 &&
            log.ShortPagesServed == 0 && !plan.TiesReshuffled && !log.SalesDuplicateServed &&
            !log.DefaultDuplicateServed;

        // Merging happens under the lock; everything above touched only this shop's data.
        std::lock_guard lock(Lock);
        for (const auto& [kind, n] : seen)
            Behaviours[kind] += n;
        // The first matching ending wins, so an unfinished run is never judged by its report.
        ++Endings[!run.Finished                  ? "not finished"
                  : run.Report.Complete()        ? "complete"
                  : run.Report.Uncertain()       ? "uncertain"
                  : run.Report.MakesComparison() ? "partial comparison"
                                                 : "no comparison"];
        Untellable += findings.Untellable;
        // Keeps up to five untellable seeds for replay.
        if (findings.Untellable > 0 && UntellableSeeds.size() < 5)
            UntellableSeeds.push_back(plan.Seed);
        (still ? StillHidden : MovingHidden) += findings.HiddenRead;
        (still ? StillUnsettled : MovingUnsettled) += findings.HiddenUnsettled;
        // Each kind is counted at most once per shop, so Violations counts shops, as the printout
        // says.
        std::map<ViolationKind, bool> once;
        for (const Violation& violation : findings.Violations) {
            if (once[violation.Kind])
                continue;
            once[violation.Kind] = true;
            ++Violations[violation.Kind];
            if (Seeds[violation.Kind].size() < 5)
                Seeds[violation.Kind].push_back(plan.Seed);
            if (Examples.size() < 20)
                Examples.push_back("seed " + std::to_string(plan.Seed) + ": " +
                                   std::string(ViolationName(violation.Kind)) + ": " +
                                   violation.Detail);
        }
    }
};

TEST(VerdictPropertyTest, GeneratedShopsGetTheVerdictTheirTruthAllows) {
    // Replay happens only when a seed is given and a shop count is not: then one shop runs and its
    // truth is printed.
    const bool replay = std::getenv("KORVANE_VERDICT_SEED") != nullptr &&
                        std::getenv("KORVANE_VERDICT_SHOPS") == nullptr;
    const std::uint64_t first = EnvNumber("KORVANE_VERDICT_SEED", 1);
    const std::uint64_t shops = replay ? 1 : EnvNumber("KORVANE_VERDICT_SHOPS", 1000);
    // At least one job runs, even when the variable reads 0.
    const auto jobs =
        static_cast<unsigned>(std::max<std::uint64_t>(1, EnvNumber("KORVANE_VERDICT_JOBS", 6)));

    Tally tally;
    // Each worker takes the next index from next with an atomic increment, so every shop below
    // shops runs exactly once without a lock.
    std::atomic<std::uint64_t> next{0};
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < jobs; ++j)
        workers.emplace_back([&] {
            for (std::uint64_t i = next++; i < shops; i = next++) {
                // seed = first + i seeds both the shape source and the plan, so any shop can be
                // rebuilt from its seed alone.
                const std::uint64_t seed = first + i;
                ShapeSource source(seed);
                const ShopPlan plan = GenerateShop(source, seed);
                TruthMarketplace market(plan);
                const RunOutcome run = RunDetection(market.Host(), kQuickLimits);
                // The log is read after RunDetection returns, so it holds everything the
                // marketplace served to the run.
                const MarketLog log = market.Log();
                const OracleFindings findings = JudgeRun(plan, log, run);
                if (replay)
                    std::printf("%s\nserved:%s\n", Describe(plan).c_str(), log.Describe().c_str());
                tally.Count(plan, log, run, findings);
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    // Waits up to 10 s for any run threads the detection left behind.
    EXPECT_TRUE(TRunThread::WaitForRunThreads(std::chrono::seconds(10)));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("%llu shops from seed %llu in %.1f s\n", static_cast<unsigned long long>(shops),
                static_cast<unsigned long long>(first), seconds);
    for (const auto& [kind, n] : tally.Behaviours)
        std::printf("  %-28s %ld\n", kind.c_str(), n);
    for (const auto& [ending, n] : tally.Endings)
        std::printf("  ending %-21s %ld\n", ending.c_str(), n);
    std::printf("  cases no reader could tell: %ld (seeds", tally.Untellable);
    for (const std::uint64_t seed : tally.UntellableSeeds)
        std::printf(" %llu", static_cast<unsigned long long>(seed));
    std::printf(")\n");
    std::printf("  hidden items read, unsettled: still listings %ld of %ld, moving %ld of %ld\n",
                tally.StillUnsettled, tally.StillHidden, tally.MovingUnsettled, tally.MovingHidden);
    // Each violated kind lists its shop count and first seeds, followed by up to 20 examples.
    std::string failures;
    for (const auto& [kind, n] : tally.Violations) {
        failures += std::string(ViolationName(kind)) + ": " + std::to_string(n) + " shops, seeds";
        for (const std::uint64_t seed : tally.Seeds[kind])
            failures += " " + std::to_string(seed);
        failures += "\n";
    }
    for (const std::string& example : tally.Examples)
        failures += "  " + example + "\n";
    EXPECT_TRUE(tally.Violations.empty()) << "replay one with KORVANE_VERDICT_SEED=<seed>\n"
                                          << failures;

    // The generator reaches every behaviour many times in a full round.
    if (shops >= 1000) {
        // Every PageBehaviour after Whole and before Count must be reached at least 10 times;
        // BehaviourName gives the same keys that Count wrote.
        for (auto behaviour = static_cast<int>(PageBehaviour::Whole) + 1;
             behaviour < static_cast<int>(PageBehaviour::Count); ++behaviour) {
            const std::string name(BehaviourName(static_cast<PageBehaviour>(behaviour)));
            EXPECT_GE(tally.Behaviours[name], 10) << name;
        }
        // Each of these names must match a key Count writes, the figure names through FigureName,
        // and must have been seen at least 3 times.
        for (const char* kind : {"figure-comma",
                                 "figure-wan",
                                 "figure-missing",
                                 "cut-page-100-shows-end",
                                 "cut-page-100-next-link",
                                 "duplicate-in-sales",
                                 "duplicate-in-default",
                                 "shift-during-sales-pass",
                                 "shift-between-passes",
                                 "hidden-items",
                                 "taken-down-during-sales-pass",
                                 "taken-down-between-passes",
                                 "taken-down-during-default-pass",
                                 "newly-listed-during-sales-pass",
                                 "newly-listed-between-passes",
                                 "newly-listed-during-default-pass",
                                 "default-listing-moves",
                                 "short-page-before-last",
                                 "ties-in-new-order (pages)",
                                 "address-without-id",
                                 "best-seller-default-page-fails",
                                 "big-shop-many-hidden"})
            EXPECT_GE(tally.Behaviours[kind], 3) << kind;
    }
}

} // namespace
