#pragma once

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLabel;

namespace korvane {

class TGridView;

// The ranking tab's key to its marks, after a comparison: how many top
// sellers are pushed down (red, underlined, as in the table), how many items
// could not be settled (amber) and how many figures could not be read, in
// the status line's words; and 只看未能确认的宝贝, which leaves only the
// unsettled items in the table, so a seller finds them without copying the
// table out. The filter follows the table through sorts and runs.
class TRankingLegend final : public QWidget {
    Q_OBJECT
public:
    // The colours of an unsettled verdict in the table and in the chart.
    static inline const QColor kUnsettledText{166, 77, 0};
    static inline const QColor kUnsettledBack{255, 232, 176};

    TRankingLegend(TGridView* table, QWidget* parent);

    // After a comparison: the counts, from the tables.
    void Show(std::int32_t pushedDown, std::int32_t unsettled, std::int32_t unreadFigures);
    // While a run refills the table, and after a run that compared nothing.
    void Clear();

    QCheckBox* OnlyUnsettled() const { return Filter; }
    QLabel* Key() const { return Text; }

private:
    void ApplyFilter();

    TGridView* Table;
    QLabel* Text;
    QCheckBox* Filter;
};

} // namespace korvane
