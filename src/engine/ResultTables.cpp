/*
 * Lays out the three result grids and fills all-items rows and sales cells. SetUpTable shapes each
 * grid from its column spec and leaves kEmptyTableRowCount rows. AddItemRow depends on that
 * layout: it writes into the empty bottom row, then adds a new one. SalesCell and WrittenFigure
 * format figures that could not be read, and IsWarningVerdict decides which ranking verdicts are
 * drawn as warnings.
 */
#include "ResultTables.h"

#include "MyUtils.h"

#include <string>

namespace korvane {

void SetUpTable(TStringGrid& grid, std::span<const TColumnSpec> columns) {
    TStringGrid::TUpdateScope update(grid);
    grid.SetRowCount(kEmptyTableRowCount);
    grid.SetColumnCount(static_cast<std::int32_t>(columns.size()));
    // The count is read back after being set from columns.size(), so c stays within the span.
    for (std::int32_t c = 0; c < grid.ColumnCount(); ++c) {
        const TColumnSpec& column = columns[static_cast<std::size_t>(c)];
        grid.SetCell(c, 0, std::string(column.Header));
        grid.SetColumnWidth(c, column.Width);
    }
}

void SetUpResultTables(TStringGrid& sgData1, TStringGrid& sgData2, TStringGrid& sgData3) {
    SetUpTable(sgData1, allitems::kColumns);
    SetUpTable(sgData2, demoted::kColumns);
    SetUpTable(sgData3, ranking::kColumns);
}

bool IsWarningVerdict(std::string_view verdict) {
    // Rows with no verdict are empty and do not warn, and the normal verdict is excluded through
    // its kNormalMark.
    return !verdict.empty() && verdict != texts::kUnconfirmedVerdict &&
           verdict != texts::kNoIdVerdict && !ContainsMarker(verdict, texts::kNormalMark);
}

std::string WrittenFigure(std::string_view written) {
    // Up to 24 bytes pass as they are, with no ellipsis.
    if (written.size() <= static_cast<std::size_t>(kMaxWrittenFigure))
        return std::string(written);
    // Cut between characters: a GBK lead byte takes the next byte with it.
    std::size_t end = 0;
    while (end < written.size()) {
        // For 23 ASCII bytes followed by a lead byte at or above 0x81, the pair would end at 25 >
        // 24, so the cut stays at 23.
        const std::size_t step = static_cast<unsigned char>(written[end]) >= 0x81 ? 2 : 1;
        if (end + step > static_cast<std::size_t>(kMaxWrittenFigure))
            break;
        end += step;
    }
    return std::string(written.substr(0, end)) + std::string(texts::kEllipsis);
}

std::string SalesCell(const TItemInfo& item) {
    if (item.SalesRead)
        return std::to_string(item.Sales);
    std::string cell(texts::kUnreadSales);
    if (!item.SalesText.empty())
        cell += std::string(texts::kOpenParen) + WrittenFigure(item.SalesText) +
                std::string(texts::kCloseParen);
    return cell;
}

void AddItemRow(TStringGrid& sgData1, const TItemInfo& item) {
    const std::int32_t rowCount = sgData1.RowCount();
    // After setup the count is 2, so the first item lands in row 1, just under the header.
    const std::int32_t row = rowCount - 1;
    sgData1.SetCell(allitems::kRank, row, std::to_string(item.Rank));
    sgData1.SetCell(allitems::kTitle, row, item.Title);
    sgData1.SetCell(allitems::kSales, row, SalesCell(item));
    sgData1.SetCell(allitems::kPrice, row, item.Price);
    sgData1.SetCell(allitems::kId, row, item.ID);
    sgData1.SetRowCount(rowCount + 1);
}

} // namespace korvane
