/*
 * Paints each header section in up to three steps: the style's section background, then its label,
 * then, for the sorted section only, a filled triangle of its own in a strip at the section's
 * right end. paintSection clears the option's sortIndicator before calling the style, so the style
 * draws no arrow of its own; it reads the indicator only to learn whether the section is sorted.
 * initStyleOptionForIndex replaces the indicator with the one Arrow picks for the header's current
 * style, and LabelRect and ArrowRect split the section so that label and triangle never overlap.
 */
#include "SortHeader.h"

#include <QImage>
#include <QPainter>
#include <QStyle>

namespace korvane {

namespace {

// Whether the style draws SortUp pointing up: its painted rows widen
// downwards. A style that draws nothing recognisable is taken at its word.
bool DrawsSortUpAsUp(const QStyle& style) {
    // The probe paints a SortUp arrow, centred in a 24-pixel square filled with mid grey, and
    // counts in each row the pixels that differ from that ground.
    constexpr int kSide = 24;
    const QColor ground(128, 128, 128);
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    image.fill(ground);
    {
        QPainter painter(&image);
        QStyleOptionHeader option;
        option.rect = QRect(kSide / 4, kSide / 4, kSide / 2, kSide / 2);
        option.sortIndicator = QStyleOptionHeader::SortUp;
        option.palette = style.standardPalette();
        style.drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, &painter);
    }
    // These are the widths of the first and last painted rows. A triangle with its point at the
    // top has a narrow first row and a wide last one, for example 1 then 7. Rows left at the
    // ground colour are skipped; if no row is painted, both stay -1 and the test yields true.
    int firstWidth = -1, lastWidth = -1;
    for (int y = 0; y < kSide; ++y) {
        int width = 0;
        for (int x = 0; x < kSide; ++x)
            width += image.pixelColor(x, y) != ground;
        if (width == 0)
            continue;
        if (firstWidth < 0)
            firstWidth = width;
        lastWidth = width;
    }
    // Equal widths, as with a square or with nothing drawn, also count as pointing up.
    return firstWidth <= lastWidth;
}

} // namespace

TSortHeader::TSortHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {}

QStyleOptionHeader::SortIndicator TSortHeader::Arrow(const QStyle& style, bool up) {
    // Asked afresh each time: one small picture for the one sorted section,
    // and the header may change its style at any time.
    return up == DrawsSortUpAsUp(style) ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
}

// Centred text leaves (width - textWidth) / 2 pixels on each side. A 100-wide section with 80 of
// text leaves 10, which clears the 8-pixel strip plus one, so the whole section is kept and the
// label stays where it was. With 90 of text only 5 remain, so the label is laid out in the section
// minus the strip.
QRect TSortHeader::LabelRect(const QRect& section, int textWidth) {
    if ((section.width() - textWidth) / 2 >= kArrowRoom + 1)
        return section;
    return section.adjusted(0, 0, -kArrowRoom, 0);
}

QRect TSortHeader::ArrowRect(const QRect& section) {
    // These are the last kArrowRoom pixels of the section. right() is left + width - 1, so adding
    // 1 back puts the strip flush with the section's right edge.
    return QRect(section.right() - kArrowRoom + 1, section.top(), kArrowRoom, section.height());
}

void TSortHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    // This is read before the indicator is set to None below, because None is what stops the style
    // from drawing its own arrow.
    const bool sorted = option.sortIndicator != QStyleOptionHeader::None;
    option.sortIndicator = QStyleOptionHeader::None;
    // The save and restore keep the triangle's render hint, pen and brush from leaking into the
    // painting of later sections.
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    if (sorted) {
        // Whole, beside the arrow: the label is never elided.
        option.rect = LabelRect(rect, option.fontMetrics.horizontalAdvance(option.text));
        option.textElideMode = Qt::ElideNone;
    }
    style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
    if (sorted) {
        // Up for ascending, as the desktop's lists point it.
        const bool up = sortIndicatorOrder() == Qt::AscendingOrder;
        const QRect strip = ArrowRect(rect);
        // The triangle is 7 pixels across and (7 + 1) / 2 = 4 high, centred in the strip. Its tip
        // lies above the centre for ascending and below it for descending.
        const qreal half = kArrowWidth / 2.0;
        const qreal height = (kArrowWidth + 1) / 2.0;
        const QPointF centre(strip.left() + strip.width() / 2.0 - 0.5,
                             strip.top() + strip.height() / 2.0);
        const qreal tip = up ? centre.y() - height / 2 : centre.y() + height / 2;
        const qreal base = up ? centre.y() + height / 2 : centre.y() - height / 2;
        const QPointF triangle[3] = {QPointF(centre.x() - half, base),
                                     QPointF(centre.x() + half, base), QPointF(centre.x(), tip)};
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        // The triangle is filled in the palette's ButtonText colour, with no outline.
        painter->setBrush(option.palette.color(QPalette::ButtonText));
        painter->drawPolygon(triangle, 3);
    }
    painter->restore();
}

void TSortHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Only a section that already carries an indicator gets one swapped in; all others keep None.
    if (option->sortIndicator != QStyleOptionHeader::None)
        option->sortIndicator = Arrow(*style(), sortIndicatorOrder() == Qt::AscendingOrder);
}

} // namespace korvane
