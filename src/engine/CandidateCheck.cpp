#include "CandidateCheck.h"

#include "ListingPage.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_set>

namespace korvane {

void TSalesPassRecord::NotePage(int page, int items, std::vector<std::string> ids,
                                std::optional<std::pair<std::int32_t, std::int32_t>> figures) {
    const auto size = static_cast<std::size_t>(page);
    if (PageIds.size() < size) {
        PageIds.resize(size);
        PageItems.resize(size);
        PageFigures.resize(size);
    }
    PageIds[size - 1] = std::move(ids);
    PageItems[size - 1] = items;
    PageFigures[size - 1] = figures;
}

TCandidateCheck::TCandidateCheck(const TSalesPassRecord& sales, const TDefaultPassRecord& defaults,
                                 const TRunReport& passes)
    : Sales(sales), Defaults(defaults), Passes(passes) {}

int TCandidateCheck::PageSize(const TSalesPassRecord& sales, const TDefaultPassRecord& defaults) {
    int size = 0;
    for (const std::vector<int>* pages : {&sales.PageItems, &defaults.PageItems})
        for (const int items : *pages)
            size = std::max(size, items);
    return size;
}

std::pair<int, int> TCandidateCheck::ShortPages(const std::vector<int>& pageItems, int size) {
    std::pair<int, int> pagesAndShortfall{0, 0};
    for (std::size_t page = 0; page + 1 < pageItems.size(); ++page)
        if (pageItems[page] > 0 && pageItems[page] < size) {
            ++pagesAndShortfall.first;
            pagesAndShortfall.second += size - pageItems[page];
        }
    return pagesAndShortfall;
}

std::vector<int> TCandidateCheck::PagesOf(std::int32_t sales) const {
    std::vector<int> pages;
    int above = 0; // the last page whose figures all sell more
    int below = 0; // the first page whose figures all sell less
    for (std::size_t i = 0; i < Sales.PageFigures.size(); ++i) {
        const auto& figures = Sales.PageFigures[i];
        if (!figures)
            continue;
        const int page = static_cast<int>(i) + 1;
        if (figures->first <= sales && sales <= figures->second)
            pages.push_back(page);
        else if (figures->first > sales)
            above = page;
        else if (below == 0)
            below = page;
    }
    // Between two pages, it would stand at the end of one or the start of
    // the next.
    if (pages.empty()) {
        if (above != 0)
            pages.push_back(above);
        if (below != 0)
            pages.push_back(below);
    }
    return pages;
}

TConfirmationOutcome TCandidateCheck::Run(const TRereadPage& reread,
                                          std::vector<TItemRecordInfo>& found) const {
    TConfirmationOutcome outcome;
    outcome.SalesDuplicates = Sales.Duplicates;
    const TListingCoverage coverage = Passes.Coverage();

    struct TCandidate {
        const TItemInfo* Item;
        std::vector<int> Pages{}; // where its figure stands; empty: nothing says where
        bool Found = false;
    };
    std::vector<TCandidate> candidates;
    std::unordered_set<std::string_view> taken;
    for (const TItemInfo& item : Defaults.Items) {
        // An item without an id cannot be looked for, and is never accused.
        if (item.ID.empty() || Sales.Figures.contains(item.ID) || PastSalesCut(item, coverage) ||
            !taken.insert(item.ID).second)
            continue;
        candidates.push_back({&item});
    }
    outcome.Candidates = static_cast<int>(candidates.size());
    if (candidates.empty())
        return outcome;
    outcome.ListingMoved =
        Sales.Duplicates > 0 || ShortPages(Sales.PageItems, PageSize(Sales, Defaults)).first > 0;

    std::set<int> wanted;
    for (TCandidate& candidate : candidates) {
        if (candidate.Item->SalesRead && reread)
            candidate.Pages = PagesOf(candidate.Item->Sales);
        wanted.insert(candidate.Pages.begin(), candidate.Pages.end());
    }

    // Each page once: the budget is the listing's length, not the number of
    // items looked for.
    std::set<int> heldStill;
    int rereads = 0;
    for (const int page : wanted) {
        const std::optional<std::string> text =
            reread(page, ++rereads, static_cast<int>(wanted.size()));
        if (!text) {
            outcome.Stopped = true;
            break;
        }
        ++outcome.PagesReread;
        const std::vector<std::string_view> pieces = ListingItemPieces(*text);
        if (pieces.empty()) {
            ++outcome.FailedRereads;
            continue;
        }
        // The page's items by id, the first of each kept.
        std::unordered_map<std::string_view, std::string_view> titles;
        for (std::string_view piece : pieces)
            if (const std::string_view id = CutItemId(piece); !id.empty())
                titles.try_emplace(id, CutItemTitle(piece));
        for (TCandidate& candidate : candidates)
            if (const auto it = titles.find(candidate.Item->ID);
                !candidate.Found && it != titles.end()) {
                candidate.Found = true;
                ++outcome.Cleared;
                found.push_back({candidate.Item->ID, std::string(it->second)});
            }
        // Whether it holds what the pass read there, in whatever order ties
        // come: every item read there then, and besides only items the pass
        // never read (one found again, or one listed since).
        const auto index = static_cast<std::size_t>(page - 1);
        const std::vector<std::string> none;
        const std::vector<std::string>& before =
            index < Sales.PageIds.size() ? Sales.PageIds[index] : none;
        bool same = std::all_of(before.begin(), before.end(),
                                [&titles](const std::string& id) { return titles.contains(id); });
        for (const auto& [id, title] : titles)
            same = same && (Sales.Figures.find(std::string(id)) == Sales.Figures.end() ||
                            std::find(before.begin(), before.end(), id) != before.end());
        if (same)
            heldStill.insert(page);
        else
            outcome.ListingMoved = true;
    }

    // Absent from every page of its figure, each holding still, while
    // nothing showed the listing moving: left out. Any other is unsettled.
    for (const TCandidate& candidate : candidates) {
        if (candidate.Found)
            continue;
        const bool looked =
            !candidate.Pages.empty() && !outcome.ListingMoved &&
            std::all_of(candidate.Pages.begin(), candidate.Pages.end(),
                        [&heldStill](int page) { return heldStill.contains(page); });
        if (looked) {
            ++outcome.ConfirmedByReread;
        } else {
            outcome.Unconfirmed.push_back(candidate.Item->ID);
            outcome.UnconfirmedUnread += candidate.Item->SalesRead ? 0 : 1;
        }
    }
    return outcome;
}

TListingTraces TCandidateCheck::Traces(const TSalesPassRecord& sales,
                                       const TDefaultPassRecord& defaults,
                                       const TRunReport& passes) {
    TListingTraces traces;
    traces.DefaultDuplicates = defaults.Duplicates;
    traces.WithoutId = defaults.WithoutId;
    std::tie(traces.DefaultShortPages, traces.DefaultShortfall) =
        ShortPages(defaults.PageItems, PageSize(sales, defaults));
    std::unordered_set<std::string_view> seen;
    for (const TItemInfo& item : defaults.Items)
        seen.insert(item.ID);
    // Both read whole, they list the same shop.
    const bool bothWhole = passes.Default.ReadWhole() && !passes.DefaultCut() &&
                           passes.Sales.ReadWhole() && !passes.SalesCut();
    for (const auto& [id, figure] : sales.Figures) {
        if (seen.contains(id))
            continue;
        // The default listing read whole lists the whole shop: an item it
        // never showed moved past it while it was read (or left the shop).
        traces.DefaultUnseen += bothWhole ? 1 : 0;
        if (figure)
            traces.SalesOnlyFigures.push_back(*figure);
        else
            ++traces.SalesOnlyUnread;
    }
    return traces;
}

} // namespace korvane
