// The check of the items the sales listing left out, against listings that
// move while they are read: an item is called demoted only when it is truly
// left out, and a result the check cannot settle says so.
#include "ThreadUnit.h"

#include "ListingPageBuilder.h"
#include "ResultTables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

using namespace korvane;
using korvane::test::FixtureItem;
using korvane::test::ListingPageBuilder;
using korvane::test::MakeItem;
using ::testing::UnorderedElementsAreArray;

namespace {

using Listing = std::vector<FixtureItem>;

// 100 items selling 3000, 2990, ... down: three listing pages.
Listing Shop() {
    Listing items;
    for (int i = 0; i < 100; ++i)
        items.push_back(MakeItem("i" + std::to_string(i), "t" + std::to_string(i), "1.00",
                                 std::to_string(3000 - 10 * i)));
    return items;
}

// The listing without item `from`, which stands at `to` instead, selling `sales`.
Listing Moved(Listing items, std::size_t from, std::size_t to, const std::string& sales) {
    FixtureItem item = items[from];
    item.SalesText = sales;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), item);
    return items;
}

Listing Without(Listing items, const std::string& id) {
    std::erase_if(items, [&id](const FixtureItem& item) { return item.Id == id; });
    return items;
}

// A marketplace whose sales listing changes from a given fetch on.
struct MovingMarketplace {
    Listing Default;
    std::map<int, Listing> SalesFrom; // fetch number (from 1) -> the sales listing from then on
    std::set<int> Failing;            // fetches that fail
    int StopAt = 0;                   // the fetch during which the seller stops
    std::shared_ptr<std::atomic<bool>> Stop = std::make_shared<std::atomic<bool>>(false);
    int Fetches = 0;

    void Fetch(const std::string& url, std::string& body) {
        ++Fetches;
        if (Fetches == StopAt) {
            Stop->store(true);
            throw std::runtime_error("abandoned");
        }
        if (Failing.contains(Fetches))
            throw std::runtime_error("connection reset");
        const bool sales = url.find("sort=biz30day") != std::string::npos;
        const Listing& items = sales ? std::prev(SalesFrom.upper_bound(Fetches))->second : Default;
        std::size_t page = 1;
        if (const auto s = url.find("&s="); s != std::string::npos)
            page = std::stoul(url.substr(s + 3)) / kItemsPerListingPage + 1;
        ListingPageBuilder builder;
        const std::size_t first = (page - 1) * kItemsPerListingPage;
        for (std::size_t i = first; i < items.size() && i < first + kItemsPerListingPage; ++i)
            builder.Add(items[i]);
        body = builder.Last(first + kItemsPerListingPage >= items.size()).Build();
    }
};

struct Outcome {
    TRunReport Report;
    std::vector<std::string> Demoted;
    std::vector<std::string> Unconfirmed; // ranked with the verdict that says so
    int Fetches = 0;
    std::size_t Items = 0; // of the default listing, as the window holds them
};

Outcome RunAgainst(MovingMarketplace& marketplace) {
    TResultLists lists;
    TRunOperations ops;
    ops.FetchPage = [&marketplace](const std::string& url, std::string& body) {
        marketplace.Fetch(url, body);
    };
    ops.Nick = "shop";
    ops.Lists = &lists;
    ops.StopRequested = marketplace.Stop;
    TRunThread worker(ops);
    worker.CrawlListings();

    Outcome outcome;
    outcome.Report = worker.Report();
    outcome.Fetches = marketplace.Fetches;
    TStringGrid sgData1, sgData2, sgData3;
    SetUpResultTables(sgData1, sgData2, sgData3);
    if (!outcome.Report.MakesComparison())
        return outcome;
    AnalyseRanks(lists, sgData2, sgData3, outcome.Report.Coverage());
    outcome.Items = lists.DefaultList.size();
    for (std::int32_t r = 1; r < sgData2.RowCount(); ++r)
        if (!sgData2.Cell(demoted::kId, r).empty())
            outcome.Demoted.push_back(sgData2.Cell(demoted::kId, r));
    for (std::int32_t r = 1; r < sgData3.RowCount(); ++r)
        if (sgData3.Cell(ranking::kVerdict, r) == texts::kUnconfirmedVerdict)
            outcome.Unconfirmed.push_back(sgData3.Cell(ranking::kId, r));
    return outcome;
}

TEST(CandidateCheck, ListingsThatMoveWhileRead) {
    const Listing shop = Shop();
    // i90 is hidden from the sales order throughout: truly demoted.
    const Listing listed = Without(shop, "i90");
    // After the sales pass read page 1, i60 sells 2905 and stands 10th: it
    // is never read, and the item at the end of page 1 is read twice.
    const Listing upMove = Moved(listed, 60, 9, "2905");
    const Listing defaultAfterUp = Moved(shop, 60, 9, "2905");
    // i5 stops selling and drops to page 3 after page 1: read twice, and
    // the first item of page 2 slips onto page 1 unread.
    const Listing downMove = Moved(listed, 5, 80, "205");
    const Listing defaultAfterDown = Moved(shop, 5, 80, "205");
    // While page 1 is read again, i60 drops once more.
    const Listing movedAgain = Moved(upMove, 9, 70, "2295");
    // A listing that shows one item twice without moving.
    Listing twice = listed;
    twice.insert(twice.begin() + 50, twice[20]);
    Listing defaultTwice = shop;
    defaultTwice.insert(defaultTwice.begin() + 50, defaultTwice[20]);
    Listing unreadableMover = defaultAfterUp;
    unreadableMover[9].SalesText = "1.2万";
    // i3 sells out after page 1 is read: i42 slides onto page 1 unread.
    const Listing takenDown = Without(listed, "i3");
    // A new item, no sales yet, listed once the sales pass is over.
    Listing withNew = listed;
    withNew.push_back(MakeItem("n", "new", "1.00", "0"));
    Listing defaultWithNew = shop;
    defaultWithNew.insert(defaultWithNew.begin() + 3, withNew.back());
    // i50's address carries no id, in both listings.
    Listing noIdListed = listed;
    Listing noIdShop = shop;
    noIdListed[50].Id.clear();
    noIdShop[50].Id.clear();

    struct Case {
        const char* name;
        Listing byDefault;
        std::map<int, Listing> salesFrom;
        std::set<int> failing;
        int stopAt;
        std::vector<std::string> demoted, unconfirmed;
        int cleared, fetches;
        bool uncertain, complete;
        std::size_t items = 100; // one row per item of the default listing
    };
    const std::vector<Case> cases = {
        // Still: the one page where its figure stands is read again, holds
        // still, and lacks it.
        {"still listing", shop, {{1, listed}}, {}, 0, {"i90"}, {}, 0, 7, false, true},
        // Found again where its new figure stands (page 1): only moved. The
        // listing moved, so i90's absence proves nothing any more.
        {"moved up",
         defaultAfterUp,
         {{1, listed}, {2, upMove}},
         {},
         0,
         {},
         {"i90"},
         1,
         8,
         true,
         false},
        // The slipped item stands between pages 1 and 2: found on page 1.
        {"moved down",
         defaultAfterDown,
         {{1, listed}, {2, downMove}},
         {},
         0,
         {},
         {"i90"},
         1,
         9,
         true,
         false},
        // Not where its figure stands when looked for: no reader can tell
        // that from a demotion, so neither is accused.
        {"moved again while looked for",
         defaultAfterUp,
         {{1, listed}, {2, upMove}, {7, movedAgain}},
         {},
         0,
         {},
         {"i60", "i90"},
         0,
         8,
         true,
         false},
        // Page 1 cannot be read again: i60 is neither found nor confirmed.
        {"page read again fails",
         defaultAfterUp,
         {{1, listed}, {2, upMove}},
         {7},
         0,
         {},
         {"i60", "i90"},
         0,
         8,
         true,
         false},
        {"stopped while looking",
         defaultAfterUp,
         {{1, listed}, {2, upMove}},
         {},
         7,
         {},
         {"i60", "i90"},
         0,
         7,
         true,
         false},
        // Nothing says where to look for an item whose figure cannot be read.
        {"unreadable figure of the item missed",
         unreadableMover,
         {{1, listed}, {2, upMove}},
         {},
         0,
         {},
         {"i60", "i90"},
         0,
         7,
         true,
         false},
        // Read twice without moving looks the same as a move.
        {"an item listed twice", shop, {{1, twice}}, {}, 0, {}, {"i90"}, 0, 7, true, false},
        // The slid item is found on page 1; page 1 lost i3, so i90 stays
        // unsettled, and the default listing never showed i3: named, not
        // complete.
        {"an item taken down after page 1",
         Without(shop, "i3"),
         {{1, listed}, {2, takenDown}},
         {},
         0,
         {},
         {"i90"},
         1,
         9,
         true,
         false,
         99},
        // The new item stands at the end of the sales listing: found there,
        // and page 3 holds all it held, so i90 is demoted.
        {"an item listed after the sales pass",
         defaultWithNew,
         {{1, listed}, {4, withNew}},
         {},
         0,
         {"i90"},
         {},
         1,
         7,
         false,
         true,
         101},
        // Never accused, marked apart; the result cannot be complete.
        {"an item without id", noIdShop, {{1, noIdListed}}, {}, 0, {"i90"}, {}, 0, 7, false, false},
        // One row for the item the default listing shows twice; the listing
        // was seen moving, so the result is not complete.
        {"the default listing shows an item twice",
         defaultTwice,
         {{1, listed}},
         {},
         0,
         {"i90"},
         {},
         0,
         7,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovingMarketplace marketplace;
        marketplace.Default = c.byDefault;
        marketplace.SalesFrom = c.salesFrom;
        marketplace.Failing = c.failing;
        marketplace.StopAt = c.stopAt;
        const Outcome outcome = RunAgainst(marketplace);
        ASSERT_TRUE(outcome.Report.MakesComparison());
        EXPECT_THAT(outcome.Demoted, UnorderedElementsAreArray(c.demoted));
        EXPECT_THAT(outcome.Unconfirmed, UnorderedElementsAreArray(c.unconfirmed));
        EXPECT_EQ(outcome.Report.Confirmation.Cleared, c.cleared);
        EXPECT_EQ(outcome.Fetches, c.fetches);
        EXPECT_EQ(outcome.Report.Uncertain(), c.uncertain);
        EXPECT_EQ(outcome.Report.Complete(), c.complete);
        EXPECT_EQ(outcome.Items, c.items);
    }
}

// The second look's budget: each sales page read again at most once, so a
// 100-page listing holding still with an item left out on every page settles
// every one; nothing is read again when nothing is left out.
TEST(CandidateCheck, EverySalesPageAtMostOnce) {
    Listing shop;
    for (int i = 0; i < 4200; ++i)
        shop.push_back(
            MakeItem("i" + std::to_string(i), "t", "1.00", std::to_string(90000 - 10 * i)));
    Listing listed;
    std::vector<std::string> hidden;
    for (std::size_t i = 0; i < shop.size(); ++i)
        if (i % 40 == 7)
            hidden.push_back(shop[i].Id);
        else
            listed.push_back(shop[i]);
    for (const bool anyLeftOut : {true, false}) {
        SCOPED_TRACE(anyLeftOut ? "items left out" : "nothing left out");
        MovingMarketplace marketplace;
        marketplace.Default = shop;
        marketplace.SalesFrom = {{1, anyLeftOut ? listed : shop}};
        const Outcome outcome = RunAgainst(marketplace);
        const int salesPages = anyLeftOut ? 98 : 100;
        // Every page but the last, where no left-out figure stands.
        EXPECT_EQ(outcome.Report.Confirmation.PagesReread, anyLeftOut ? salesPages - 1 : 0);
        EXPECT_EQ(outcome.Fetches, salesPages + 100 + outcome.Report.Confirmation.PagesReread);
        EXPECT_THAT(outcome.Demoted,
                    UnorderedElementsAreArray(anyLeftOut ? hidden : std::vector<std::string>{}));
        EXPECT_TRUE(outcome.Unconfirmed.empty());
    }
}

// Both listings list one shop: one that yields nothing beside one that
// yields items compares nothing, whichever it is.
TEST(CandidateCheck, ListingsThatDisagreeAreNotCompared) {
    const Listing shop = Shop();
    for (const bool salesEmpty : {true, false}) {
        SCOPED_TRACE(salesEmpty ? "sales listing empty" : "default listing empty");
        MovingMarketplace marketplace;
        marketplace.Default = salesEmpty ? shop : Listing{};
        marketplace.SalesFrom = {{1, salesEmpty ? Listing{} : shop}};
        const Outcome outcome = RunAgainst(marketplace);
        EXPECT_TRUE(outcome.Report.ListingsDisagree());
        EXPECT_FALSE(outcome.Report.MakesComparison());
        EXPECT_FALSE(outcome.Report.Complete());
        EXPECT_EQ(outcome.Report.Confirmation.Candidates, 0);
    }
}

} // namespace

namespace {

// The check on its own: a sales pass of three pages of ids p<page>_<n>
// selling 300 - 10 * page - n, and a default listing that adds one item
// selling 218 (its figure stands on page 2) the sales pass never read.
struct CheckAlone {
    TSalesPassRecord Sales;
    TDefaultPassRecord Defaults;
    TRunReport Passes;
    std::map<int, std::vector<FixtureItem>> Pages;

    CheckAlone() {
        for (int page = 1; page <= 3; ++page) {
            std::vector<std::string> ids;
            for (int n = 0; n < 4; ++n) {
                const std::string id = "p" + std::to_string(page) + "_" + std::to_string(n);
                const std::int32_t sales = 300 - 40 * page - n;
                ids.push_back(id);
                Sales.Figures[id] = sales;
                Pages[page].push_back(MakeItem(id, "t", "1.00", std::to_string(sales)));
                Defaults.Items.push_back({id, "t", "1.00", 0, sales, 0, 0, true});
            }
            Sales.NotePage(page, 4, ids, std::pair(300 - 40 * page - 3, 300 - 40 * page));
        }
        Defaults.Items.push_back({"left", "t", "1.00", 0, 218, 0, 0, true});
        for (TPassOutcome* pass : {&Passes.Sales, &Passes.Default}) {
            pass->End = TPassEnd::EndMarker;
            pass->LastPage = 3;
            pass->ItemsFound = 12;
        }
    }
    TConfirmationOutcome Run(std::vector<int>* asked = nullptr) {
        std::vector<TItemRecordInfo> found;
        return TCandidateCheck(Sales, Defaults, Passes)
            .Run(
                [&](int page, int, int) -> std::optional<std::string> {
                    if (asked)
                        asked->push_back(page);
                    return ListingPageBuilder().AddItems(Pages[page]).Build();
                },
                found);
    }
};

TEST(CandidateCheckAlone, AnItemIsDemotedOnlyWhereItsPagesHoldStill) {
    {
        SCOPED_TRACE("still: the page of its figure read again, and only it");
        CheckAlone check;
        std::vector<int> asked;
        const TConfirmationOutcome outcome = check.Run(&asked);
        EXPECT_EQ(check.Sales.PageFigures.size(), 3u);
        EXPECT_EQ(TCandidateCheck(check.Sales, check.Defaults, check.Passes).PagesOf(218),
                  std::vector<int>({2}));
        EXPECT_EQ(asked, std::vector<int>({2}));
        EXPECT_EQ(outcome.ConfirmedByReread, 1);
        EXPECT_TRUE(outcome.Unconfirmed.empty());
    }
    {
        SCOPED_TRACE("a new item on the page besides what it held: still");
        CheckAlone check;
        check.Pages[2].push_back(MakeItem("new", "t", "1.00", "0"));
        EXPECT_EQ(check.Run().ConfirmedByReread, 1);
    }
    {
        SCOPED_TRACE("an item gone from the page: it moved, nothing is proof");
        CheckAlone check;
        check.Pages[2].erase(check.Pages[2].begin());
        const TConfirmationOutcome outcome = check.Run();
        EXPECT_TRUE(outcome.ListingMoved);
        EXPECT_EQ(outcome.Unconfirmed, std::vector<std::string>({"left"}));
    }
    {
        SCOPED_TRACE("an item the pass read twice: it moved");
        CheckAlone check;
        check.Sales.Duplicates = 1;
        EXPECT_EQ(check.Run().Unconfirmed, std::vector<std::string>({"left"}));
    }
    {
        SCOPED_TRACE("a page before the last short of the others");
        CheckAlone check;
        check.Sales.PageItems[0] = 3;
        EXPECT_EQ(check.Run().Unconfirmed, std::vector<std::string>({"left"}));
    }
    {
        SCOPED_TRACE("found on the page of its figure: only moved");
        CheckAlone check;
        check.Pages[2].push_back(MakeItem("left", "t", "1.00", "218"));
        const TConfirmationOutcome outcome = check.Run();
        EXPECT_EQ(outcome.Cleared, 1);
        EXPECT_EQ(outcome.ConfirmedByReread, 0);
        EXPECT_TRUE(outcome.Unconfirmed.empty());
    }
}

} // namespace
