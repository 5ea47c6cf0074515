/*
 * Tests the listing-page readers: the cutters that pull an item's id, title, price and sales text
 * out of one item piece, the split of a whole page into item pieces, the check for whether a page
 * has items, and the last-page check. Pages come from ListingPageBuilder with made-up items, and
 * Gbk gives the GBK bytes for Chinese marker text. HasListingItems is checked case by case against
 * the size of ListingItemPieces, so the two must keep agreeing.
 */
#include "ListingPage.h"

#include "GbkText.h"
#include "ListingPageBuilder.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::Gbk;

namespace {

// One item piece with the id and title expected from it, where an empty string means nothing
// should be cut.
struct PieceCase {
    std::string name;
    std::string piece;
    std::string id;
    std::string title;
};

TEST(CutItemFields, IdAndTitle) {
    const std::string link = "<a href=\"http://item.taobao.com/item.htm?id=";
    // An id is expected only when a closing quote follows it, and an ampersand ends it first. A
    // title is the text of the first link up to the next tag, so "red <b>bold" gives "red " and a
    // leading image link gives an empty title.
    const std::vector<PieceCase> cases = {
        {"plain", link + "123\">Red</a>", "123", "Red"},
        {"ampersand before quote", link + "123&a=b\">Red</a>", "123", "Red"},
        {"ampersand, no quote after", "<a>x</a> item.htm?id=123&a=b", "", "x"},
        {"no quote after", "<b>T</b> item.htm?id=123", "", ""},
        {"no item link", "<a href=\"x\">T</a>", "", "T"},
        {"markup inside link text", link + "9\">red <b>bold</b></a>", "9", "red "},
        {"image link first", link + "7\"><img src=x></a><a href=\"y\">T</a>", "7", ""},
        {"blank image link first", link + "7\"> <img src=x></a>", "7", " "},
        {"empty id", link + "\">T</a>", "", "T"},
        {"GBK title", link + "5\">" + Gbk("连衣裙 夏") + "</a>", "5", Gbk("连衣裙 夏")},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CutItemId(c.piece), c.id);
        EXPECT_EQ(CutItemTitle(c.piece), c.title);
    }
}

TEST(CutItemFields, PriceIsKeptAsText) {
    EXPECT_EQ(CutItemPrice("<li class=\"price\"><em>12.50</em>"), "12.50");
    // The price is kept exactly as written after the price class, so the comma and trailing space
    // stay; any other class gives an empty string.
    EXPECT_EQ(CutItemPrice("<li class=\"price\"> <em>1,299.00 </em>"), "1,299.00 ");
    EXPECT_EQ(CutItemPrice("<li class=\"other\"><em>1</em>"), "");
}

TEST(CutItemFields, SalesText) {
    // Each pair is the text written between the sales marker and its unit, and the figure expected
    // from it. A missing text means no marker at all. A leading space is accepted but a trailing
    // space or comma is not, and "$1F" and "0x10" are read as hex, giving 31 and 16.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::int32_t>>> cases = {
        {"12", 12},
        {" 12", 12},
        {"-3", -3},
        {"12 ", std::nullopt},
        {"1,234", std::nullopt},
        {"", std::nullopt},
        {"$1F", 31},
        {"0x10", 16},
        {"abc", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, sales] : cases) {
        SCOPED_TRACE(text.value_or("<no marker>"));
        // Wraps the marker, text and unit in a span so the reader must find them inside other
        // markup.
        std::string piece = "<span>";
        if (text)
            piece += Gbk("最近成交") + *text + Gbk("笔");
        piece += "</span>";
        EXPECT_EQ(ReadItemSales(piece), sales);
        // What was written stays at hand for a figure that cannot be read.
        EXPECT_EQ(CutItemSalesText(piece), text.value_or(""));
    }
    // The marker without its unit leaves nothing to read.
    EXPECT_EQ(ReadItemSales(Gbk("最近成交") + "12"), std::nullopt);
    // The marketplace's own words for an item that has sold nothing yet: 0
    // sold, as read as any figure; a figure written beside them wins.
    EXPECT_EQ(ReadItemSales("<span>" + Gbk("暂无成交") + "</span>"), 0);
    EXPECT_EQ(CutItemSalesText("<span>" + Gbk("暂无成交") + "</span>"), "");
    EXPECT_EQ(ReadItemSales(Gbk("暂无成交") + Gbk("最近成交") + "3" + Gbk("笔")), 3);
}

TEST(ListingItemPieces, NarrowsToTheItemList) {
    using test::ListingPageBuilder;
    using test::MakeItem;
    // Rebuilds the same two items each time, so each variant starts from a fresh builder.
    const auto two = [] {
        return ListingPageBuilder()
            .Add(MakeItem("1", "a", "1.00", "1"))
            .Add(MakeItem("2", "b", "2.00", "2"));
    };
    EXPECT_EQ(ListingItemPieces(two().Build()).size(), 2u);
    // With either the list marker or the side bar missing, the list has no bounds and no pieces.
    EXPECT_EQ(ListingItemPieces(two().WithoutListMarker().Build()).size(), 0u);
    EXPECT_EQ(ListingItemPieces(two().WithoutSideBar().Build()).size(), 0u);
    EXPECT_EQ(ListingItemPieces(ListingPageBuilder().Build()).size(), 0u);
    EXPECT_EQ(ListingItemPieces("").size(), 0u);

    // Items after the side bar are not part of the list.
    const std::string page = "<ul class=\"list-view\">x class=\"list-item\">A" +
                             std::string("<div id=\"SideBarBox\" >") + " class=\"list-item\">B";
    const auto pieces = ListingItemPieces(page);
    ASSERT_EQ(pieces.size(), 1u);
    // Each piece begins just after the item marker's class text, which leaves the quote and
    // bracket at its front.
    EXPECT_EQ(pieces[0], "\">A");
}

TEST(HasListingItems, AgreesWithTheSplit) {
    using test::ListingPageBuilder;
    using test::MakeItem;
    const std::string list = "<ul class=\"list-view\">", item = " class=\"list-item\">A",
                      side = "<div id=\"SideBarBox\" >";
    struct Case {
        const char* name;
        std::string page;
        bool has;
    };
    // The list is only the span from the list marker to the side bar, so markers out of order or
    // an item marker split by the side bar count as no items.
    const Case cases[] = {
        {"built page", ListingPageBuilder().Add(MakeItem("1", "a", "1", "1")).Build(), true},
        {"no item", ListingPageBuilder().Build(), false},
        {"no list marker",
         ListingPageBuilder().Add(MakeItem("1", "a", "1", "1")).WithoutListMarker().Build(), false},
        {"no side bar",
         ListingPageBuilder().Add(MakeItem("1", "a", "1", "1")).WithoutSideBar().Build(), false},
        {"empty", "", false},
        {"item only after the side bar", list + side + item, false},
        {"side bar only before the list", side + list + item, false},
        {"item marker cut by the side bar", list + " class=\"list-" + side + "item\">", false},
        {"item right before the side bar", list + item + side, true},
        {"item before the list marker", item + list + side, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasListingItems(c.page), c.has);
        EXPECT_EQ(HasListingItems(c.page), !ListingItemPieces(c.page).empty());
    }
}

TEST(IsLastListingPage, EndMarker) {
    using test::ListingPageBuilder;
    // Last() adds the end marker that the builder leaves out by default.
    EXPECT_TRUE(IsLastListingPage(ListingPageBuilder().Last().Build()));
    EXPECT_FALSE(IsLastListingPage(ListingPageBuilder().Build()));
    EXPECT_FALSE(IsLastListingPage(""));
}

} // namespace
