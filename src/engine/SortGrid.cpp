#include "SortGrid.h"

#include "DecimalText.h"
#include "ExchangeSort.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace korvane {

namespace {

enum class TCellKind : std::uint8_t { Empty, Number, Text };

// A cell read once for IsGreater, so a sort parses each text once rather
// than twice per comparison.
struct TCellKey {
    std::string_view Bytes;
    std::size_t Pipes = 0;
    TCellKind Kind = TCellKind::Empty;
    double Value = 0.0;
};

TCellKey MakeKey(std::string_view text) {
    TCellKey key;
    key.Bytes = text;
    key.Pipes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '|'));
    if (text.empty()) {
        key.Kind = TCellKind::Empty;
    } else if (const std::optional<double> value = TextToFloat(text)) {
        key.Kind = TCellKind::Number;
        key.Value = *value;
    } else {
        key.Kind = TCellKind::Text;
    }
    return key;
}

bool IsGreaterKey(const TCellKey& a, const TCellKey& b) {
    if (a.Pipes > 0 || b.Pipes > 0)
        return a.Pipes > b.Pipes;
    if (a.Kind == TCellKind::Number && b.Kind == TCellKind::Number)
        return a.Value > b.Value;
    if (a.Bytes.size() == b.Bytes.size())
        return a.Bytes > b.Bytes; // char_traits<char> compares bytes as unsigned
    return a.Bytes.size() > b.Bytes.size();
}

// The exchange sort of the given rows by their keys, as IsGreater orders
// them; among texts alone, or numbers alone, it is an order. Positions are
// into rows. Mode toggle chooses descending when some row holds a greater
// value than one above it.
std::vector<std::int32_t> SortRows(const std::vector<TCellKey>& keys,
                                   const std::vector<std::size_t>& rows, std::int32_t mode,
                                   const std::vector<std::uint8_t>& skipLater, bool& descending) {
    std::vector<std::int32_t> ranks = DenseRanks(rows.size(), [&](std::int32_t a, std::int32_t b) {
        return IsGreaterKey(keys[rows[static_cast<std::size_t>(b)]],
                            keys[rows[static_cast<std::size_t>(a)]]);
    });
    // Under a total preorder "no later row is greater" is "no row is
    // greater than the one right above it".
    if (mode == kSortToggle)
        descending = std::adjacent_find(ranks.begin(), ranks.end(),
                                        [](std::int32_t above, std::int32_t below) {
                                            return below > above;
                                        }) != ranks.end();
    if (!descending) {
        // Ascending swaps whenever the later row is not greater: flip the
        // ranks and swap on ties.
        const std::int32_t top = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end());
        for (std::int32_t& rank : ranks)
            rank = top - rank;
    }
    std::vector<std::uint8_t> skip(rows.size());
    for (std::size_t p = 0; p < rows.size(); ++p)
        skip[p] = skipLater[rows[p]];
    std::vector<std::int32_t> order =
        ExchangeSortOrder(ranks, descending ? TTieSwap::No : TTieSwap::Yes, skip);
    for (std::int32_t& position : order)
        position = static_cast<std::int32_t>(rows[static_cast<std::size_t>(position)]);
    return order;
}

bool IsIdentity(const std::vector<std::int32_t>& order) {
    for (std::size_t p = 0; p < order.size(); ++p)
        if (order[p] != static_cast<std::int32_t>(p))
            return false;
    return true;
}

// Table column 2, the sales column of the ranking table: a row empty there
// (the empty bottom row) is never swapped in.
constexpr std::int32_t kGuardColumn = 2;

} // namespace

bool TSortGrid::IsGreater(std::string_view a, std::string_view b) {
    return IsGreaterKey(MakeKey(a), MakeKey(b));
}

bool TSortGrid::SortColumn(TStringGrid& grid, std::int32_t dataColumn, std::int32_t mode) {
    if (dataColumn < 0)
        return false;
    const std::int32_t dataColumns = grid.ColumnCount() - 1;
    if (dataColumn >= dataColumns || mode < kSortToggle || mode > kSortDescending)
        return false;
    const auto rows = static_cast<std::size_t>(grid.RowCount() - 1);

    // Views into the grid's cells: nothing writes to it before ReorderRows.
    std::vector<TCellKey> keys(rows);
    std::vector<std::uint8_t> skipLater(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const auto row = static_cast<std::int32_t>(r + 1);
        keys[r] = MakeKey(grid.Cell(dataColumn + 1, row));
        skipLater[r] = grid.Cell(kGuardColumn, row).empty() ? 1 : 0;
    }

    bool descending = mode == kSortDescending;
    // A column of figures (sales, ranks, differences) puts the rows without
    // one (a figure that could not be read, a difference never computed)
    // after every figure in either direction, in the order they stand: no
    // number says where they belong. The empty bottom row stays last.
    std::vector<std::size_t> numbers, others, guarded;
    for (std::size_t r = 0; r < rows; ++r) {
        if (skipLater[r] != 0)
            guarded.push_back(r);
        else
            (keys[r].Kind == TCellKind::Number ? numbers : others).push_back(r);
    }
    std::vector<std::int32_t> order;
    if (numbers.empty()) {
        std::vector<std::size_t> all(rows);
        std::iota(all.begin(), all.end(), std::size_t{0});
        order = SortRows(keys, all, mode, skipLater, descending);
    } else {
        order = SortRows(keys, numbers, mode, skipLater, descending);
        for (const std::vector<std::size_t>* rest : {&others, &guarded})
            for (const std::size_t r : *rest)
                order.push_back(static_cast<std::int32_t>(r));
    }

    if (!IsIdentity(order))
        grid.ReorderRows(1, order, 1);
    return descending;
}

} // namespace korvane
