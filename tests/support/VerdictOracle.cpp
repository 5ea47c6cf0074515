/*
 * Judges a finished run against the shop's truth and what the marketplace log says was served,
 * reading only the result tables, the summary's counts and whether the ending claimed
 * completeness. Each table row is mapped to a true item id, through TitleOfNoId for rows shown
 * without an id, before any rule is checked. JudgeRun appends one Violation per broken rule, with
 * a readable detail. SalesMovedAsServed is computed first: when the served sales pages showed the
 * listing moving, an accused listed item counts as a violation rather than as untellable.
 */
#include "VerdictOracle.h"

#include "ResultTables.h"
#include "ResultTexts.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>

namespace korvane::test {

namespace {

// Columns past the row's end give a shared empty string, so short notice rows read as empty cells.
// A negative column converts to a huge size and reads as empty too.
const std::string& CellOf(const std::vector<std::string>& row, std::int32_t column) {
    static const std::string none;
    return static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)]
                                                         : none;
}

// Counts exact matches only; a row too short for the column counts as holding an empty cell.
int CountCells(const TableRows& rows, std::int32_t column, std::string_view text) {
    return static_cast<int>(std::count_if(
        rows.begin(), rows.end(), [&](const auto& row) { return CellOf(row, column) == text; }));
}

// A row's item by its true id: the id shown, or, for an address without
// one, the item's title.
std::string TrueId(const MarketLog& log, const std::vector<std::string>& row, std::int32_t id,
                   std::int32_t title) {
    // A title missing from TitleOfNoId gives an empty id. oneRowEach then skips that row, and the
    // Items check counts it as one item of its own.
    if (!CellOf(row, id).empty())
        return CellOf(row, id);
    const auto it = log.TitleOfNoId.find(CellOf(row, title));
    return it != log.TitleOfNoId.end() ? it->second : std::string();
}

// The rows of a table that stand for items: a notice row has no number.
TableRows ItemRows(const TableRows& rows, std::int32_t number) {
    // Keeps only rows whose number cell holds text, so notice rows are dropped.
    TableRows items;
    for (const auto& row : rows)
        if (!CellOf(row, number).empty())
            items.push_back(row);
    return items;
}

} // namespace

std::string_view ViolationName(ViolationKind kind) {
    // Indexed by the enum's value, so the entries must stay in declaration order. A kind added
    // without a name here would get an empty name.
    static constexpr std::array<std::string_view, static_cast<std::size_t>(ViolationKind::Count)>
        names{"run-did-not-finish",       "listed-item-accused",  "complete-misses-hidden",
              "complete-despite-fault",   "complete-despite-cut", "complete-despite-skip",
              "demoted-verdict-unearned", "rows-not-items",       "summary-mismatch",
              "unread-figure-shown-as-0"};
    // Requires kind below ViolationKind::Count.
    return names[static_cast<std::size_t>(kind)];
}

// The first loop over the log finds the page size and the last sales page. The second loop replays
// the served pages in order, looking for any sign of movement.
bool SalesMovedAsServed(const MarketLog& log) {
    // An item shown without its id leaves no trace a reader can follow.
    std::set<std::string> withoutId;
    for (const auto& [title, id] : log.TitleOfNoId)
        withoutId.insert(id);
    // Maps each sales page number to the ids it served whole, overwritten if the pass served that
    // page again. seen holds every id the sales pass has served so far.
    std::map<int, std::vector<std::string>> firstRead;
    std::set<std::string> seen;
    // The page size both listings are paged by: the most any page served
    // whole in either pass held.
    std::size_t pageSize = 0;
    int lastSalesPage = 0;
    for (const ServedPage& page : log.Pages) {
        if (page.Of == Phase::Sales)
            lastSalesPage = std::max(lastSalesPage, page.Page);
        // Rereads are left out of the page size. With pages of 42, 42 and 16 items, pageSize is
        // 42. A sales page 1 of 41 items then shows movement, while the last page's 16 is exempt.
        if (page.Of != Phase::Reread && page.Behaviour == PageBehaviour::Whole)
            pageSize = std::max(pageSize, page.Ids.size());
    }
    for (const ServedPage& page : log.Pages) {
        // Pages not served whole, or answered 404, carry no ids to compare.
        if (page.Behaviour != PageBehaviour::Whole || page.PastTheListing)
            continue;
        if (page.Of == Phase::Sales) {
            // The same id on two sales pages means the order shifted between requests. Items
            // without an id are excluded because their trace cannot be followed.
            for (const std::string& id : page.Ids)
                if (!withoutId.contains(id) && !seen.insert(id).second)
                    return true;
            if (page.Page < lastSalesPage && !page.Ids.empty() && page.Ids.size() < pageSize)
                return true;
            firstRead[page.Page] = page.Ids;
        } else if (page.Of == Phase::Reread) {
            // A reread of a page the sales pass never served whole has nothing to compare against.
            const auto it = firstRead.find(page.Page);
            if (it == firstRead.end())
                continue;
            // Every item it served then, and besides only items the sales
            // pass never served.
            std::set<std::string> now(page.Ids.begin(), page.Ids.end());
            std::set<std::string> before(it->second.begin(), it->second.end());
            for (const std::string& id : withoutId) {
                now.erase(id);
                before.erase(id);
            }
            // An item the page served before is gone now, so the listing moved.
            for (const std::string& id : before)
                if (!now.contains(id))
                    return true;
            // The page now holds an item the pass first read on another page. For example, B was
            // read on page 2 and the reread of page 1 shows B.
            for (const std::string& id : now)
                if (seen.contains(id) && !before.contains(id))
                    return true;
        }
    }
    return false;
}

OracleFindings JudgeRun(const ShopPlan& plan, const MarketLog& log, const RunOutcome& run) {
    OracleFindings findings;
    const auto fail = [&findings](ViolationKind kind, std::string detail) {
        findings.Violations.push_back({kind, std::move(detail)});
    };
    // Returns at once: the tables of an unfinished run are never filled, so no other rule applies.
    if (!run.Finished) {
        fail(ViolationKind::RunDidNotFinish, "no FinishRun within the wait");
        return findings;
    }
    // Points into plan.Items, so the map is valid only while plan lives. If two items share an id,
    // the later one wins.
    std::map<std::string, const ShopItem*> byId;
    for (const ShopItem& item : plan.Items)
        byId[item.Id] = &item;
    const bool salesMoved = SalesMovedAsServed(log);

    const TableRows allItems = ItemRows(run.AllItems, allitems::kRank);
    const TableRows demotedRows = ItemRows(run.Demoted, demoted::kNumber);
    const TableRows rankingRows = ItemRows(run.Ranking, ranking::kNumber);

    // Nothing the sales order listed at any moment of the run is demoted,
    // whatever the ending; only what no reader could tell is counted apart.
    std::set<std::string> accused;
    // An id absent from the plan is a violation. An item never listed may rightly be accused. A
    // listed item that the sales pass never served, with no movement shown, is counted as
    // untellable; anything else is a violation.
    for (const auto& row : demotedRows) {
        const std::string id = TrueId(log, row, demoted::kId, demoted::kTitle);
        const auto it = byId.find(id);
        if (it == byId.end()) {
            fail(ViolationKind::ListedItemAccused,
                 "unknown item '" + CellOf(row, demoted::kId) + "' in the demoted table");
            continue;
        }
        accused.insert(id);
        if (!log.EverListed.contains(id))
            continue;
        if (!log.ServedInSales.contains(id) && !salesMoved) {
            ++findings.Untellable;
            continue;
        }
        fail(ViolationKind::ListedItemAccused,
             "item " + id + (CellOf(row, demoted::kId).empty() ? " (shown without its id)" : "") +
                 " (selling " + std::to_string(it->second->Sales) +
                 " when the shop opened, shown " + CellOf(row, demoted::kSales) +
                 ") is listed in the sales order");
    }

    // Hidden items read and neither accused nor excused: shown as unsettled.
    for (const auto& row : rankingRows) {
        // The contains check runs before byId[id], so operator[] never inserts an entry.
        const std::string id = TrueId(log, row, ranking::kId, ranking::kTitle);
        if (byId.contains(id) && byId[id]->Hidden &&
            CellOf(row, ranking::kVerdict) == texts::kUnconfirmedVerdict)
            ++findings.HiddenUnsettled;
    }
    // Counts every hidden item the default listing served, whatever verdict it ended with.
    for (const std::string& id : log.ServedInDefault)
        findings.HiddenRead += byId.contains(id) && byId[id]->Hidden ? 1 : 0;

    // A complete ending names every hidden item of the shop, and comes only
    // of listings served whole: every page, no cut, no listed item skipped.
    if (run.ShownComplete) {
        if (log.FaultInPasses())
            fail(ViolationKind::CompleteDespiteFault, "a page of a pass was not served whole");
        if (log.SalesCutServed || log.DefaultCutServed)
            fail(ViolationKind::CompleteDespiteCut,
                 log.SalesCutServed ? "the sales listing was cut" : "the default listing was cut");
        // Only items present from the first request to the last are judged. A hidden item never
        // served by default is untellable. A visible item seen in sales but never in default means
        // the default pass skipped it.
        for (const ShopItem& item : plan.Items) {
            if (!log.PresentThroughout.contains(item.Id))
                continue;
            if (log.ServedInDefault.contains(item.Id)) {
                if (item.Hidden && !accused.contains(item.Id))
                    fail(ViolationKind::CompleteMissesHidden,
                         "hidden item " + item.Id + " not named");
            } else if (item.Hidden) {
                ++findings.Untellable;
            } else if (log.ServedInSales.contains(item.Id)) {
                fail(ViolationKind::CompleteDespiteSkip,
                     "the default listing never served item " + item.Id);
            }
        }
    }

    // A top seller is pushed down only when its default place is lower than
    // the place its true sales earn among all the shop's items: below every
    // item that sold at least as much as it at every moment of the run.
    for (const auto& row : rankingRows) {
        if (CellOf(row, ranking::kVerdict) != texts::kDemotedVerdict)
            continue;
        const std::string id = TrueId(log, row, ranking::kId, ranking::kTitle);
        const auto place = log.DefaultPlace.find(id);
        const auto range = log.SalesRange.find(id);
        if (place == log.DefaultPlace.end() || range == log.SalesRange.end()) {
            fail(ViolationKind::DemotedVerdictUnearned, "item " + id + " was never served");
            continue;
        }
        // earned is the item's own place plus every item present throughout whose lowest sales
        // reached the item's highest. Example: highest 500, and three such items with lows 600,
        // 550 and 500 give earned 4. A default place of 4 is then a violation, while place 5 is a
        // true push-down.
        const std::int32_t most = range->second.second;
        long earned = 0;
        for (const auto& [other, sold] : log.SalesRange)
            earned += (other == id || (log.PresentThroughout.contains(other) && sold.first >= most))
                          ? 1
                          : 0;
        if (place->second <= earned)
            fail(ViolationKind::DemotedVerdictUnearned,
                 "item " + id + " at place " + std::to_string(place->second) +
                     " earns no better than " + std::to_string(earned) + " (true sales up to " +
                     std::to_string(most) + ")");
    }

    // One row per item in every table, and no item both accused and ranked.
    std::set<std::string> ranked;
    // Rows with an empty true id are skipped here, so unidentifiable rows never show up as
    // duplicates.
    const auto oneRowEach = [&](const TableRows& rows, std::int32_t id, std::int32_t title,
                                const char* table, std::set<std::string>& ids) {
        for (const auto& row : rows) {
            const std::string item = TrueId(log, row, id, title);
            if (!item.empty() && !ids.insert(item).second)
                fail(ViolationKind::RowsNotItems, "item " + item + " in two rows of " + table);
        }
    };
    std::set<std::string> listed;
    std::set<std::string> demotedOnce;
    oneRowEach(allItems, allitems::kId, allitems::kTitle, "所有宝贝", listed);
    oneRowEach(demotedRows, demoted::kId, demoted::kTitle, "降权宝贝", demotedOnce);
    oneRowEach(rankingRows, ranking::kId, ranking::kTitle, "the ranking", ranked);
    // An item cannot be both accused in 降权宝贝 and ranked.
    for (const std::string& id : demotedOnce)
        if (ranked.contains(id))
            fail(ViolationKind::RowsNotItems, "item " + id + " both accused and ranked");

    // The summary's counts are its tables', and 共N件 counts items.
    if (run.Summary) {
        const TAnalysisSummary& summary = *run.Summary;
        const auto mismatch = [&](ViolationKind kind, const char* what, long counted, long table) {
            if (counted != table)
                fail(kind, std::string(what) + " " + std::to_string(counted) +
                               " != " + std::to_string(table));
        };
        mismatch(ViolationKind::SummaryMismatch, "Demoted", summary.Demoted,
                 static_cast<long>(demotedRows.size()));
        mismatch(ViolationKind::SummaryMismatch, "TopDemoted", summary.TopDemoted,
                 CountCells(rankingRows, ranking::kVerdict, texts::kDemotedVerdict));
        mismatch(ViolationKind::SummaryMismatch, "Unconfirmed", summary.Unconfirmed,
                 CountCells(rankingRows, ranking::kVerdict, texts::kUnconfirmedVerdict));
        mismatch(ViolationKind::SummaryMismatch, "NoId", summary.NoId,
                 CountCells(rankingRows, ranking::kVerdict, texts::kNoIdVerdict));
        mismatch(ViolationKind::SummaryMismatch, "Items (rows of 所有宝贝)", summary.Items,
                 static_cast<long>(allItems.size()));
        // Each row with no true id counts as one item, and each distinct id counts once. Rows X,
        // X, Y, Z and one unknown give 1 + 3 = 4, so Items 5 breaks the rule.
        long items = 0;
        for (const auto& row : allItems)
            items += TrueId(log, row, allitems::kId, allitems::kTitle).empty() ? 1 : 0;
        mismatch(ViolationKind::RowsNotItems, "Items (items of 所有宝贝)", summary.Items,
                 items + static_cast<long>(listed.size()));
        // Every item row must land in exactly one of the two result tables.
        mismatch(ViolationKind::SummaryMismatch, "rows of the two result tables",
                 static_cast<long>(demotedRows.size() + rankingRows.size()),
                 static_cast<long>(allItems.size()));
    }

    // An unreadable figure never shows as a plain 0.
    const std::array<std::pair<const TableRows*, std::pair<std::int32_t, std::int32_t>>, 3> tables{
        {{&allItems, {allitems::kSales, allitems::kId}},
         {&demotedRows, {demoted::kSales, demoted::kId}},
         {&rankingRows, {ranking::kSales, ranking::kId}}}};
    // Matches on the id cell as shown, not on the true id. Each table reports at most one such
    // violation, because of the break.
    for (const auto& [rows, columns] : tables)
        for (const auto& row : *rows) {
            const std::string& id = CellOf(row, columns.second);
            if (log.UnreadableInDefault.contains(id) && CellOf(row, columns.first) == "0") {
                fail(ViolationKind::UnreadFigureShownAsZero,
                     "item " + id + " shows 0 for its unreadable figure");
                break;
            }
        }
    return findings;
}

} // namespace korvane::test
