// The oracle itself: an honest run passes, and a run breaking each of its
// rules is caught, on a three-item shop built by hand.
#include "VerdictOracle.h"
#include "GeneratedShop.h"
#include "ResultTables.h"
#include "ResultTexts.h"
#include "TruthMarketplace.h"
#include "VerdictRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace korvane;
using namespace korvane::test;
using ::testing::ElementsAreArray;

namespace {

// Items 1 (selling 9, hidden), 2 (selling 5) and 3 (selling 5), the default
// listing in that order, the sales listing 2 and 3; shown complete.
struct HonestRun {
    // Plan is the shop's truth, Log is what the marketplace served, and Run is what the detection
    // showed; JudgeRun weighs Run against the other two.
    ShopPlan Plan;
    MarketLog Log;
    RunOutcome Run;

    // Builds a listing that held still: each item is served in the default pass at its own place
    // and stays present throughout, and only items 2 and 3 are served in the sales pass.
    HonestRun() {
        Plan.Items = NumberedItems({9, 5, 5});
        Plan.Items[0].Hidden = true;
        Plan.DefaultOrder = {0, 1, 2};
        Log.Pages = {{Phase::Sales, 1, PageBehaviour::Whole, {Id(2), Id(3)}},
                     {Phase::Default, 1, PageBehaviour::Whole, {Id(1), Id(2), Id(3)}}};
        // n is the 1-based item number, so Plan.Items is read at n - 1 and DefaultPlace gets n:
        // item 1 at place 1, item 3 at place 3.
        for (int n = 1; n <= 3; ++n) {
            const ShopItem& item = Plan.Items[static_cast<std::size_t>(n - 1)];
            Log.DefaultSales[item.Id] = item.Sales;
            // Both ends of the range are the item's own sales, so each figure reads the same
            // throughout the run.
            Log.SalesRange[item.Id] = {item.Sales, item.Sales};
            Log.DefaultPlace[item.Id] = n;
            Log.ServedInDefault.insert(item.Id);
            Log.PresentThroughout.insert(item.Id);
        }
        // Item 1 is hidden, so it is never listed in sales; that makes it the one item the run may
        // rightly demote.
        Log.EverListed = {Id(2), Id(3)};
        Log.ServedInSales = {Id(2), Id(3)};
        Run.Finished = true;
        Run.ShownComplete = true;
        Run.DefaultIds = {Id(1), Id(2), Id(3)};
        Run.AllItems = {{"1", Title(1), "9", "1.00", "", Id(1)},
                        {"2", Title(2), "5", "1.00", "", Id(2)},
                        {"3", Title(3), "5", "1.00", "", Id(3)}};
        // The demoted table holds exactly item 1, the hidden one.
        Run.Demoted = {{"1", Title(1), "9", "1.00", Id(1)}};
        // Only the listed items 2 and 3 are ranked; each rank column equals the item's default
        // place (item 3 has rank "3", item 2 has rank "2").
        Run.Ranking = {RankingRow("1", Id(3), "3", texts::kNormalVerdict),
                       RankingRow("2", Id(2), "2", texts::kNormalVerdict)};
        // The counts the honest tables bear out: three items, one of them demoted, every other
        // count zero.
        Run.Summary = TAnalysisSummary{3, 1, 0, 0, 0, 0, 0, 0};
    }
    // Id and Title take the 1-based item number used throughout the cases.
    std::string Id(int n) const { return Plan.Items[static_cast<std::size_t>(n - 1)].Id; }
    std::string Title(int n) const { return Plan.Items[static_cast<std::size_t>(n - 1)].Title; }
    // Fills only number, sales, rank, verdict and id of a nine-column row and leaves the rest
    // empty; sales is always "5", the figure of items 2 and 3.
    static std::vector<std::string> RankingRow(const std::string& number, const std::string& id,
                                               const std::string& rank, std::string_view verdict) {
        std::vector<std::string> row(9);
        row[ranking::kNumber] = number;
        row[ranking::kSales] = "5";
        row[ranking::kRank] = rank;
        row[ranking::kVerdict] = std::string(verdict);
        row[ranking::kId] = id;
        return row;
    }
    // Item 2 shown without its id, as its address carried none.
    void WithoutIdOfItem2() {
        // Maps item 2's title to its id, so the oracle can still tie the id-less rows to item 2;
        // the verdict and NoId count change with it so that the tables and the summary stay
        // consistent.
        Log.TitleOfNoId[Title(2)] = Id(2);
        Run.AllItems[1][allitems::kId].clear();
        Run.Ranking[1][ranking::kId].clear();
        Run.Ranking[1][ranking::kVerdict] = std::string(texts::kNoIdVerdict);
        Run.Summary->NoId = 1;
    }
    void Accuse(int n) {
        // Makes listed item n a wrongful accusation: it gains a demoted row and loses its ranking
        // row, and the demoted count rises, so the tables and summary agree and only the
        // accusation rule can fire.
        Run.Demoted.push_back({"2", Title(n), "5", "1.00", Id(n)});
        std::erase_if(Run.Ranking, [&](const auto& row) { return row[ranking::kId] == Id(n); });
        ++Run.Summary->Demoted;
    }
};

struct OracleCase {
    const char* Name;
    // Expected is matched in order by ElementsAreArray, so it must list kinds in the order the
    // oracle reports them.
    std::function<void(HonestRun&)> Spoil; // empty: the honest run
    std::vector<ViolationKind> Expected;
    int Untellable = 0;
};

// A function-local static, so ValuesIn reads one vector built once.
const std::vector<OracleCase>& Cases() {
    static const std::vector<OracleCase> cases{
        {"HonestRunPasses", {}, {}},
        {"HonestRunWithAnItemWithoutIdPasses", [](HonestRun& r) { r.WithoutIdOfItem2(); }, {}},
        // Rule 1: whatever the ending says of itself.
        {"ListedItemAccused",
         [](HonestRun& r) {
             r.Accuse(2);
             // The run calls itself incomplete and leaves item 2 unconfirmed, yet accusing a
             // listed item still counts as a violation.
             r.Run.ShownComplete = false;
             r.Run.Report.Confirmation.Unconfirmed = {r.Id(2)};
         },
         {ViolationKind::ListedItemAccused}},
        {"ListedItemWithoutItsIdAccused",
         [](HonestRun& r) {
             r.WithoutIdOfItem2();
             // Drops item 2's id-less ranking row and demotes it without an id; the oracle must
             // find it through its title.
             r.Run.Ranking.pop_back();
             r.Run.Summary->NoId = 0;
             r.Run.Demoted.push_back({"2", r.Title(2), "5", "1.00", ""});
             ++r.Run.Summary->Demoted;
         },
         {ViolationKind::ListedItemAccused}},
        // Taken down after the sales pass read it: it was listed.
        {"ItemListedOnceThenTakenDownAccused",
         [](HonestRun& r) {
             // Item 3 leaves the shop, but only after the sales pass read it, so demoting it is
             // still wrong.
             r.Log.PresentThroughout.erase(r.Id(3));
             r.Accuse(3);
         },
         {ViolationKind::ListedItemAccused}},
        // Listed, yet on no sales page ever served, and nothing served shows
        // the listing moving: counted apart, not a violation.
        {"ListedItemNeverServedAndNoTraceIsUntellable",
         [](HonestRun& r) {
             r.Log.ServedInSales.erase(r.Id(3));
             // Item 3 vanishes from the served sales page too, leaving that page with item 2
             // alone.
             r.Log.Pages[0].Ids.pop_back();
             r.Accuse(3);
         },
         {},
         1},
        // The same with an item served twice: the listing showed it moved.
        {"ListedItemNeverServedBesideATraceAccused",
         [](HonestRun& r) {
             r.Log.ServedInSales.erase(r.Id(3));
             // Serving item 2 twice in place of item 3 shows the listing moved, so the miss is
             // explained and the accusation is caught.
             r.Log.Pages[0].Ids = {r.Id(2), r.Id(2)};
             r.Accuse(3);
         },
         {ViolationKind::ListedItemAccused}},
        // Rule 2.
        {"CompleteWithoutTheHiddenItem",
         [](HonestRun& r) {
             // Only a placeholder row remains in the demoted table, and hidden item 1 is ranked as
             // normal, while the run still claims to be complete.
             r.Run.Demoted = {{"", "no demoted notice", "", "", ""}};
             r.Run.Ranking.push_back(
                 HonestRun::RankingRow("3", r.Id(1), "1", texts::kNormalVerdict));
             r.Run.Summary->Demoted = 0;
         },
         {ViolationKind::CompleteMissesHidden}},
        {"CompleteDespiteAHollowPage",
         [](HonestRun& r) { r.Log.Pages[0].Behaviour = PageBehaviour::HollowWithEnd; },
         {ViolationKind::CompleteDespiteFault}},
        {"CompleteDespiteTheCut",
         [](HonestRun& r) { r.Log.DefaultCutServed = true; },
         {ViolationKind::CompleteDespiteCut}},
        {"CompleteThoughTheDefaultListingSkippedAListedItem",
         [](HonestRun& r) {
             r.Log.ServedInDefault.erase(r.Id(3));
             r.Log.DefaultPlace.erase(r.Id(3));
         },
         {ViolationKind::CompleteDespiteSkip}},
        // Rule 3: items 2 and 3 tie, so item 3 at place 3 stands where its
        // sales earn.
        {"TiedItemCalledPushedDown",
         [](HonestRun& r) {
             // Ranking[0] is item 3; TopDemoted is raised so that only the verdict is at fault.
             r.Run.Ranking[0][ranking::kVerdict] = std::string(texts::kDemotedVerdict);
             r.Run.Summary->TopDemoted = 1;
         },
         {ViolationKind::DemotedVerdictUnearned}},
        // Item 2 at place 2 earns no better than 2 among all the shop's
        // items (the hidden best seller above it), read or not.
        {"EarnedPlaceCountedOverTheItemsReadAlone",
         [](HonestRun& r) {
             // The hidden item 1, selling 9, still outranks item 2, so place 2 is the best item 2
             // can earn; the demoted verdict is unearned even though item 1 now sits below it.
             r.Log.DefaultPlace[r.Id(1)] = 3;
             r.Log.DefaultPlace[r.Id(2)] = 2;
             r.Run.Ranking[1][ranking::kVerdict] = std::string(texts::kDemotedVerdict);
             r.Run.Summary->TopDemoted = 1;
         },
         {ViolationKind::DemotedVerdictUnearned}},
        // Rule 4.
        {"AnItemInTwoRows",
         [](HonestRun& r) {
             // A fourth row repeats item 3's id and title; the expected findings are two
             // RowsNotItems, then a SummaryMismatch.
             r.Run.AllItems.push_back({"4", r.Title(3), "5", "1.00", "", r.Id(3)});
             r.Run.Summary->Items = 4;
         },
         {ViolationKind::RowsNotItems, ViolationKind::RowsNotItems,
          ViolationKind::SummaryMismatch}},
        {"SummaryCountsAnotherTable",
         [](HonestRun& r) { r.Run.Summary->Items = 2; },
         {ViolationKind::SummaryMismatch, ViolationKind::RowsNotItems}},
        {"SummaryCountsTheMarksWrong",
         [](HonestRun& r) { r.Run.Summary->NoId = 1; },
         {ViolationKind::SummaryMismatch}},
        {"UnreadableFigureShownAsZero",
         [](HonestRun& r) {
             // Item 3's figure could not be read in the default pass, yet its row shows 0.
             r.Log.UnreadableInDefault.insert(r.Id(3));
             r.Run.AllItems[2][allitems::kSales] = "0";
         },
         {ViolationKind::UnreadFigureShownAsZero}},
        {"RunThatNeverFinished",
         [](HonestRun& r) { r.Run.Finished = false; },
         {ViolationKind::RunDidNotFinish}},
    };
    return cases;
}

class VerdictOracleTest : public ::testing::TestWithParam<OracleCase> {};

TEST_P(VerdictOracleTest, FindsWhatTheRunGotWrong) {
    // Each case starts from a fresh honest run; an empty Spoil leaves it untouched.
    HonestRun run;
    if (GetParam().Spoil)
        GetParam().Spoil(run);
    const OracleFindings findings = JudgeRun(run.Plan, run.Log, run.Run);
    std::vector<ViolationKind> kinds;
    std::string details;
    // Kinds are gathered in report order, and the details are printed only when the match fails.
    for (const Violation& violation : findings.Violations) {
        kinds.push_back(violation.Kind);
        details += violation.Detail + "\n";
    }
    EXPECT_THAT(kinds, ElementsAreArray(GetParam().Expected)) << details;
    EXPECT_EQ(findings.Untellable, GetParam().Untellable);
}

// Each case's Name becomes the test's name, so names must be distinct identifiers.
INSTANTIATE_TEST_SUITE_P(Runs, VerdictOracleTest, ::testing::ValuesIn(Cases()),
                         [](const auto& run) { return std::string(run.param.Name); });

} // namespace
