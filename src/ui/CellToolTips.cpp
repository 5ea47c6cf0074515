/*
 * Builds a result cell's tooltip from its raw text: a fixed note for the unconfirmed verdict, and,
 * after the unread-sales marker, the marketplace's own wording decoded from GBK. Any other cell
 * gets an empty string.
 */
#include "CellToolTips.h"

#include "GbkCodec.h"
#include "ResultTexts.h"

namespace korvane {

QString TCellToolTips::For(std::string_view cell) {
    if (cell == texts::kUnconfirmedVerdict)
        return QString::fromUtf8("未能确认是否降权：程序无法确定该宝贝是否被降权，未计为降权。"
                                 "请在淘宝中按销量排序查看它的位置。");
    if (!cell.starts_with(texts::kUnreadSales))
        return {};
    const std::string_view rest = cell.substr(texts::kUnreadSales.size());
    const QString holds = QString::fromUtf8("不参与理论排名，也不影响其他宝贝的排名。");
    if (rest.size() < texts::kOpenParen.size() + texts::kCloseParen.size())
        return QString::fromUtf8("淘宝没有写出这件宝贝的销量，") + holds;
    // Takes the text between the parentheses by their sizes alone.
    const std::string_view written =
        rest.substr(texts::kOpenParen.size(),
                    rest.size() - texts::kOpenParen.size() - texts::kCloseParen.size());
    return QString::fromUtf8("淘宝写的销量是“%1”，不是程序能读的数字，").arg(FromGbk(written)) +
           holds;
}

} // namespace korvane
