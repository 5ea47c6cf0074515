#pragma once

#include "GeneratedShop.h"
#include "TruthMarketplace.h"
#include "VerdictRun.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

enum class ViolationKind : std::uint8_t {
    RunDidNotFinish,
    ListedItemAccused,       // an item the sales order listed at some moment stands in 降权宝贝
    CompleteMissesHidden,    // complete, yet a hidden item of the shop is not named
    CompleteDespiteFault,    // complete, though a page was not served whole
    CompleteDespiteCut,      // complete, though a listing was cut at page 100
    CompleteDespiteSkip,     // complete, though the default listing never served a listed item
    DemotedVerdictUnearned,  // 重要宝贝被隐性降权 on an item standing where its sales earn
    RowsNotItems,            // an item in two rows, or a count of rows taken for items
    SummaryMismatch,         // a count of the summary differs from its table
    UnreadFigureShownAsZero, // an unreadable figure shown as a plain 0
    Count,
};
std::string_view ViolationName(ViolationKind kind);

struct Violation {
    ViolationKind Kind;
    std::string Detail;
};

struct OracleFindings {
    std::vector<Violation> Violations;
    // What no reader could have told, counted: a listed item never served on
    // any sales page while nothing served showed the listing moving, accused;
    // a hidden item the default listing never served while it stood in the
    // shop (an item above it taken down after its page was read), missed by
    // a complete ending.
    int Untellable = 0;
    // Hidden items the run read in the default listing that ended neither
    // accused nor excused by the cut: shown as unsettled.
    int HiddenUnsettled = 0;
    int HiddenRead = 0;
};

// Judges a run by the shop's truth and what the marketplace served, never by
// the program's report or rules: only by what the seller is shown (the
// tables, the summary's counts, and whether the ending says 探测完成).
OracleFindings JudgeRun(const ShopPlan& plan, const MarketLog& log, const RunOutcome& run);

// The served sales pages show the listing moving: an item served twice in
// the sales pass, a page before the last short of the page size, or a page
// asked for again that no longer served an item it served the first time,
// or now served one the pass had served elsewhere.
bool SalesMovedAsServed(const MarketLog& log);

} // namespace korvane::test
