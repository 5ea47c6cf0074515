/*
 * Works on result tables whose cells hold GBK-encoded strings. It counts the rows that carry the
 * unconfirmed verdict in any cell, and it rewrites the demoted table's all-clear notice so that it
 * states that count.
 */
#include "UnsettledItems.h"

#include "GbkCodec.h"
#include "ResultTables.h"
#include "ResultTexts.h"

#include <QString>

namespace korvane {

bool TUnsettledItems::IsUnsettledRow(const TStringGrid& grid, std::int32_t row) {
    // The scan starts at column 1, so column 0 is never checked.
    for (std::int32_t c = 1; c < grid.ColumnCount(); ++c)
        if (grid.Cell(c, row) == texts::kUnconfirmedVerdict)
            return true;
    return false;
}

std::int32_t TUnsettledItems::Count(const TStringGrid& demoted, const TStringGrid& ranking) {
    std::int32_t count = 0;
    // Row 0 of each table is skipped. A row counts once, however many of its cells match.
    for (const TStringGrid* grid : {&demoted, &ranking})
        for (std::int32_t r = 1; r < grid->RowCount(); ++r)
            count += IsUnsettledRow(*grid, r) ? 1 : 0;
    return count;
}

void TUnsettledItems::AmendNotice(TStringGrid& demoted, std::int32_t unsettled) {
    // The notice stands alone in row 1, without a running number.
    if (unsettled == 0 || demoted.RowCount() != kEmptyTableRowCount ||
        !demoted.Cell(demoted::kNumber, 1).empty())
        return;
    const QString notice = FromGbk(demoted.Cell(demoted::kTitle, 1));
    const QString allClear = QString::fromUtf8("没有被降权宝贝");
    if (!notice.endsWith(allClear))
        return;
    // Short enough for the title column at its usual width.
    const QString amended = notice.left(notice.size() - allClear.size()) +
                            QString::fromUtf8("%1个未能确认是否降权，其余").arg(unsettled) +
                            allClear;
    demoted.SetCell(demoted::kTitle, 1, ToGbk(amended));
}

} // namespace korvane
