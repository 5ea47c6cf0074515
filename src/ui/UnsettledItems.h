#pragma once

#include "StringGrid.h"

#include <cstdint>

namespace korvane {

// The items a run could not settle, as the result tables show them: every
// row whose verdict says 未能确认是否降权. The window's story (the status
// line, the demoted tab's notice, the ranking's marks and legend, the chart)
// is told from the tables, so it follows whatever the analysis counts as
// unsettled.
class TUnsettledItems {
public:
    TUnsettledItems() = delete;

    // Whether a row of a result table is an unsettled item: its verdict,
    // or any other cell of it, says so.
    static bool IsUnsettledRow(const TStringGrid& grid, std::int32_t row);
    // The unsettled rows of both tables that list items.
    static std::int32_t Count(const TStringGrid& demoted, const TStringGrid& ranking);
    // The demoted tab's notice that nothing is demoted, when items are
    // unsettled: no all-clear, but how many were not settled.
    // Leaves any other content of the table alone.
    static void AmendNotice(TStringGrid& demoted, std::int32_t unsettled);
};

} // namespace korvane
