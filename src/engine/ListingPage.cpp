/*
 * Cuts item pieces and their fields out of a listing page's raw text by searching for markers.
 * ListingItemPieces and HasListingItems narrow the page the same way, from just past the list
 * marker to the side bar, so they agree on whether items exist. Each field cutter takes its piece
 * by value, so narrowing one field never moves where another starts. ReadItemSales and
 * CutItemSalesText both test for the recent-sales marker first.
 */
#include "ListingPage.h"

#include "IdGlobal.h"
#include "ListingMarkers.h"
#include "MyUtils.h"

namespace korvane {

std::vector<std::string_view> ListingItemPieces(std::string_view page) {
    const std::size_t list = FindMarker(page, markers::kListView);
    if (list == std::string_view::npos)
        return {};
    // Starting past the marker keeps the marker's own text out of the first piece.
    std::string_view items = page.substr(list + markers::kListView.size());
    CutBefore(items, markers::kSideBar);
    std::vector<std::string_view> pieces = Method::SplitTextViews(items, markers::kListItem);
    // The text before the first item marker is not an item.
    if (pieces.size() < 2)
        return {};
    // A page with items A and B splits into the text before them, A and B; only A and B are
    // returned.
    pieces.erase(pieces.begin());
    return pieces;
}

bool HasListingItems(std::string_view page) {
    const std::size_t list = FindMarker(page, markers::kListView);
    if (list == std::string_view::npos)
        return false;
    std::string_view items = page.substr(list + markers::kListView.size());
    CutBefore(items, markers::kSideBar);
    return ContainsMarker(items, markers::kListItem);
}

std::string_view CutItemId(std::string_view piece) {
    CutAfter(piece, markers::kItemLink);
    const std::size_t quote = piece.find('"');
    if (quote == std::string_view::npos)
        return {};
    // Only an & before the closing quote ends the id: 123&x=1" gives 123, and 123" gives 123.
    const std::size_t amp = piece.substr(0, quote).find('&');
    return piece.substr(0, amp == std::string_view::npos ? quote : amp);
}

std::string_view CutItemTitle(std::string_view piece) {
    CutAfter(piece, markers::kLinkOpen);
    CutAfter(piece, markers::kTagClose);
    CutBefore(piece, markers::kTagOpen);
    return piece;
}

std::string_view CutItemPrice(std::string_view piece) {
    CutAfter(piece, markers::kPriceItem);
    CutAfter(piece, markers::kEm);
    CutBefore(piece, markers::kTagOpen);
    return piece;
}

// The nothing-sold marker is checked only when the recent-sales marker is absent, so a piece with
// both markers reads the figure.
std::optional<std::int32_t> ReadItemSales(std::string_view piece) {
    if (!ContainsMarker(piece, markers::kRecentSales))
        return ContainsMarker(piece, markers::kNoDealsYet) ? std::optional<std::int32_t>(0)
                                                           : std::nullopt;
    const std::string_view figure = CutItemSalesText(piece);
    // A marker with no text before the unit gives no figure rather than 0.
    if (figure.empty())
        return std::nullopt;
    // A whole number, hex forms included; anything else is no figure.
    return http::NumberToInt32(figure);
}

std::string_view CutItemSalesText(std::string_view piece) {
    if (!ContainsMarker(piece, markers::kRecentSales))
        return {};
    CutAfter(piece, markers::kRecentSales);
    CutBefore(piece, markers::kDealsUnit);
    return piece;
}

bool IsLastListingPage(std::string_view page) {
    return ContainsMarker(page, markers::kPageEnd);
}

bool IsListingPage(std::string_view page) {
    // A last page counts as a listing even when it carries no list marker.
    return ContainsMarker(page, markers::kListView) || IsLastListingPage(page);
}

} // namespace korvane
