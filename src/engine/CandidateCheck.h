#pragma once

#include "ItemRecords.h"
#include "RankAnalysis.h"
#include "RunReport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvane {

// What the sales pass read, page by page, as the check of the items it left
// out needs it.
struct TSalesPassRecord {
    // By page (page 1 at index 0): the ids read there, the number of items,
    // and the lowest and highest figure that could be read.
    std::vector<std::vector<std::string>> PageIds;
    std::vector<int> PageItems;
    std::vector<std::optional<std::pair<std::int32_t, std::int32_t>>> PageFigures;
    // Each id's figure as first read there (none when it could not be read).
    std::unordered_map<std::string, std::optional<std::int32_t>> Figures;
    int Duplicates = 0; // items read a second time

    void NotePage(int page, int items, std::vector<std::string> ids,
                  std::optional<std::pair<std::int32_t, std::int32_t>> figures);
};

// What the default pass read: each item once, at its first place (a second
// showing of an id is dropped), and the traces of a listing that moved.
struct TDefaultPassRecord {
    TItemList Items;    // id, figure; items without an id each their own
    int Duplicates = 0; // showings of an item already read
    int WithoutId = 0;  // items whose address carried no id
    std::vector<int> PageItems;
};

// The second look at the items the sales listing left out, after both
// passes. The sales listing places items by their figures, so each sales
// page where a left-out item's figure stands is read again, each page at
// most once whatever the number of items looked for: an item found there
// only moved; one absent from every page of its figure, read again and
// holding what it held the first time, while nothing the listing served
// showed it moving, is left out of the sales order -- demoted. Any other is
// unsettled, never accused.
class TCandidateCheck {
public:
    // Reads sales page `page` again as the reread-th of rereads: its text,
    // empty when the fetch failed; nothing when the seller stopped.
    using TRereadPage =
        std::function<std::optional<std::string>(int page, int reread, int rereads)>;

    TCandidateCheck(const TSalesPassRecord& sales, const TDefaultPassRecord& defaults,
                    const TRunReport& passes);

    // The sales pages where an item selling `sales` stands, by the figures
    // the pass read on each: the pages whose figures span it, or else the
    // two it falls between.
    std::vector<int> PagesOf(std::int32_t sales) const;

    // The look itself; the records of the items found again are added to
    // found (they belong to the sales listing). Without reread nothing is
    // read again and no item is settled.
    TConfirmationOutcome Run(const TRereadPage& reread, std::vector<TItemRecordInfo>& found) const;

    // What the two listings show of each other: a default listing seen
    // moving, and the figures of items only the sales listing showed.
    static TListingTraces Traces(const TSalesPassRecord& sales, const TDefaultPassRecord& defaults,
                                 const TRunReport& passes);

private:
    // The page size the marketplace pages both listings by: the most any of
    // their pages held (the default listing, hidden items and all, fills its
    // pages where the sales listing may fall short on each).
    static int PageSize(const TSalesPassRecord& sales, const TDefaultPassRecord& defaults);
    // Pages before the last with fewer items than that, and how many fewer
    // in all: the listing moved, or left items out of every page.
    static std::pair<int, int> ShortPages(const std::vector<int>& pageItems, int size);

    const TSalesPassRecord& Sales;
    const TDefaultPassRecord& Defaults;
    const TRunReport& Passes;
};

} // namespace korvane
