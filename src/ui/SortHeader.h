#pragma once

#include <QHeaderView>
#include <QStyleOptionHeader>

namespace korvane {

// A table's column header whose sort arrow points as the desktop's does:
// up for an ascending order, down for a descending one. The toolkit leaves
// the direction to the style, and styles disagree (Fusion on Linux draws the
// reverse of the Windows style), so the arrow is chosen by how the header's
// own style draws it.
//
// The arrow has a strip of its own at the section's right end, and the
// label the rest, never cut short: styles otherwise either take the
// arrow's room from the label (Fusion cut 理论排名 to 理论排 at the usual
// width) or draw the arrow over it (the Windows style, over 交 in 成交量).
class TSortHeader final : public QHeaderView {
public:
    // Width of the arrow's strip, and of the arrow in it.
    static constexpr int kArrowRoom = 8;
    static constexpr int kArrowWidth = 7;

    TSortHeader(Qt::Orientation orientation, QWidget* parent);

    // The indicator that style draws as an arrow pointing up (or down).
    static QStyleOptionHeader::SortIndicator Arrow(const QStyle& style, bool up);
    // Where a section's label and its arrow go, when it carries the arrow:
    // the label keeps its place where it clears the arrow's strip there.
    static QRect LabelRect(const QRect& section, int textWidth);
    static QRect ArrowRect(const QRect& section);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace korvane
