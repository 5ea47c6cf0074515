/*
 * Builds random shop plans for the marketplace tests: true sales, figure styles, hidden items, a
 * default ranking, and the faults and changes the marketplace makes while the shop is read. Every
 * choice is drawn in turn from one ShapeSource, so a seed or a byte string always yields the same
 * plan. Adding, removing or reordering any draw changes every plan drawn after it. NumberedItems
 * and OrderBySales also start hand-built fixtures.
 */
#include "GeneratedShop.h"

#include "GbkText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>

namespace korvane::test {

namespace {

// Items per listing page and the marketplace's page cut; PagesOf and the large-shop size both rest
// on them.
constexpr int kPerPage = 42;
constexpr int kPageLimit = 100;

// Ten equal buckets from one draw: 0 in three of ten, 0 to 7 in three, 0 to 299 in two, 1000 to
// 9999 in one, and 10000 to 69999 in one.
std::int32_t DrawSales(ShapeSource& source) {
    // Zeros and small figures repeat often (ties); a few best sellers reach
    // the figures the marketplace writes with a comma or in 万.
    switch (source.Below(10)) {
    case 0:
    case 1:
    case 2:
        return 0;
    case 3:
    case 4:
    case 5:
        return static_cast<std::int32_t>(source.Below(8));
    case 6:
    case 7:
        return static_cast<std::int32_t>(source.Below(300));
    case 8:
        return static_cast<std::int32_t>(1000 + source.Below(9000));
    default:
        return static_cast<std::int32_t>(10000 + source.Below(60000));
    }
}

SalesFigure DrawFigure(ShapeSource& source, std::uint32_t unreadablePercent) {
    // A second value is drawn only on a hit; 1 + Below(3) then picks Comma, TenThousands or
    // Missing, never Plain.
    if (!source.Percent(unreadablePercent))
        return SalesFigure::Plain;
    return static_cast<SalesFigure>(1 + source.Below(3));
}

PageBehaviour DrawFault(ShapeSource& source) {
    // Whole is left out: Count is 12, so there are 11 kinds, and 1 + Below(11) gives one of the
    // eleven faults.
    const auto kinds = static_cast<std::uint32_t>(PageBehaviour::Count) - 1;
    return static_cast<PageBehaviour>(1 + source.Below(kinds));
}

int PagesOf(std::size_t entries) {
    // Rounds up, keeps at least one page, then applies the cut: 0 entries give 1 page, 43 give 2,
    // and 4201 or more give 100.
    const int pages = std::max(1, static_cast<int>((entries + kPerPage - 1) / kPerPage));
    return std::min(pages, kPageLimit);
}

} // namespace

// From bytes, each draw takes one byte per 256-fold step until the range reaches bound: 100 takes
// one byte and 9000 takes two. Once the bytes run out, the value stays as it is, so every draw on
// empty input gives 0.
std::uint32_t ShapeSource::Below(std::uint32_t bound) {
    if (bound <= 1)
        return 0;
    if (!FromBytes)
        return static_cast<std::uint32_t>(Engine() % bound);
    std::uint32_t value = 0;
    for (std::uint32_t range = 1; range < bound && !Bytes.empty(); range <<= 8) {
        value = (value << 8) | Bytes.front();
        Bytes = Bytes.subspan(1);
    }
    return value % bound;
}

std::string_view BehaviourName(PageBehaviour behaviour) {
    // Indexed by the enum's value, so the names must keep the order in which PageBehaviour
    // declares them.
    static constexpr std::array<std::string_view, static_cast<std::size_t>(PageBehaviour::Count)>
        names{"whole",          "close-before-answer", "reset-before-answer", "reset-mid-body",
              "cut-short",      "hollow-with-end",     "hollow-without-end",  "verification-page",
              "https-redirect", "status-500",          "empty-body",          "trickle"};
    return names[static_cast<std::size_t>(behaviour)];
}

std::string_view FigureName(SalesFigure figure) {
    static constexpr std::array<std::string_view, static_cast<std::size_t>(SalesFigure::Count)>
        names{"figure-plain", "figure-comma", "figure-wan", "figure-missing"};
    return names[static_cast<std::size_t>(figure)];
}

std::optional<std::string> FigureText(std::int32_t sales, SalesFigure figure) {
    switch (figure) {
    case SalesFigure::Plain:
        return std::to_string(sales);
    case SalesFigure::Comma: {
        // "2,999"; below a thousand the comma still stands, as "0,012".
        char text[32];
        std::snprintf(text, sizeof text, "%d,%03d", sales / 1000, sales % 1000);
        return std::string(text);
    }
    // Whole ten-thousands and one truncated decimal: 23456 gives "2.3" before the 万 sign.
    case SalesFigure::TenThousands: {
        char text[32];
        std::snprintf(text, sizeof text, "%d.%d", sales / 10000, sales % 10000 / 1000);
        return std::string(text) + Gbk("万");
    }
    // Missing yields no text.
    default:
        return std::nullopt;
    }
}

std::vector<ShopItem> NumberedItems(const std::vector<std::int32_t>& sales) {
    static const std::string title = Gbk("测试宝贝");
    std::vector<ShopItem> items(sales.size());
    for (std::size_t i = 0; i < sales.size(); ++i) {
        // Ids count up from a fixed base by position. Titles carry the 1-based number after a GBK
        // stem. Prices cycle from 10.00 to 99.00.
        items[i].Id = std::to_string(5200000000ULL + i + 1);
        items[i].Title = title + std::to_string(i + 1);
        items[i].Price = std::to_string(10 + i % 90) + ".00";
        items[i].Sales = sales[i];
    }
    return items;
}

std::vector<std::size_t> OrderBySales(const std::vector<ShopItem>& items) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].Sales > items[b].Sales; });
    return order;
}

ShopPlan GenerateShop(ShapeSource& source, std::uint64_t seed) {
    ShopPlan plan;
    plan.Seed = seed;

    // Size: most shops fit a few pages; a few pass the 100-page cut.
    std::size_t count = 0;
    // The fuzzer's plainest input (all zeros, or none left) is a small shop.
    const bool large = source.Below(40) == 39;
    // A large shop holds 4201 to 4350 items, which is past 100 pages of 42. Otherwise 80% of shops
    // hold 0 to 133 items and the rest hold 0 to 377. With all-zero bytes the 80% branch is taken
    // and Below gives 0, so the shop is empty.
    if (large)
        count = static_cast<std::size_t>(kPerPage * kPageLimit + 1 + source.Below(150));
    else if (source.Percent(80))
        count = source.Below(3 * kPerPage + 8);
    else
        count = source.Below(9 * kPerPage);

    std::vector<std::int32_t> sales(count);
    for (std::int32_t& figure : sales)
        figure = DrawSales(source);
    plan.Items = NumberedItems(sales);

    static constexpr std::array<std::uint32_t, 5> kHiddenShares{0, 3, 15, 40, 100};
    // A big shop now and then has many hidden items, spread through the
    // default ranking and outselling the sales listing's cut.
    const bool manyHiddenSpread = large && source.Percent(30);
    // Hidden percent: 3 in the spread case, 0 to 2 for other large shops, and otherwise one of 0,
    // 3, 15, 40 or 100. At 100, every item is hidden from the sales order.
    const std::uint32_t hiddenShare = manyHiddenSpread ? 3
                                      : large          ? source.Below(3)
                                              : kHiddenShares[source.Below(kHiddenShares.size())];
    // Percent of figures written unreadably: none in 60% of shops, otherwise 2 to 21.
    const std::uint32_t unreadable = source.Percent(60) ? 0 : 2 + source.Below(20);
    for (ShopItem& item : plan.Items) {
        item.Hidden = source.Percent(hiddenShare);
        item.Figure = DrawFigure(source, unreadable);
    }

    // The default ranking follows sales loosely, and holds hidden items low.
    std::vector<std::int64_t> weight(count);
    // Ordinarily the weight is sales * 8 plus noise of Below(40) * (sales + 4) / 8. Sales of 10
    // give 80 plus up to 68, which can pass an item with 18 sales and no noise (144). A shuffled
    // shop drops the base and widens the noise to Below(1000).
    const bool shuffled = source.Percent(10);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t sold = plan.Items[i].Sales;
        std::int64_t w = shuffled ? 0 : sold * 8;
        w += std::int64_t{source.Below(shuffled ? 1000 : 40)} * (sold + 4) / 8;
        // Hidden items usually keep only a quarter of their weight, which holds them low. In the
        // spread case their weight is left as sales put it.
        if (plan.Items[i].Hidden && !manyHiddenSpread && source.Percent(80))
            w /= 4;
        weight[i] = w;
    }
    plan.DefaultOrder.resize(count);
    std::iota(plan.DefaultOrder.begin(), plan.DefaultOrder.end(), std::size_t{0});
    std::stable_sort(plan.DefaultOrder.begin(), plan.DefaultOrder.end(),
                     [&](std::size_t a, std::size_t b) { return weight[a] > weight[b]; });

    std::size_t visible = 0;
    for (const ShopItem& item : plan.Items)
        visible += item.Hidden ? 0 : 1;
    // Sales pages count only visible items, because hidden ones are left out of the sales order;
    // the default ranking lists every item.
    const int salesPages = PagesOf(visible);
    const int defaultPages = PagesOf(count);

    // Page behaviours: a shop read whole is common, so most shops get none.
    const std::uint32_t faultShare = large ? 0 : source.Percent(55) ? 0 : 4 + source.Below(25);
    const bool largeFault = large && source.Percent(30);
    for (const Phase phase : {Phase::Sales, Phase::Default, Phase::Reread}) {
        const int pages = phase == Phase::Default ? defaultPages : salesPages;
        for (int page = 1; page <= pages; ++page)
            if (source.Percent(faultShare))
                plan.Pages[{phase, page}] = DrawFault(source);
    }
    // A large shop gets at most this one fault, on page 1 to 100 of the sales or default pass.
    if (largeFault)
        plan.Pages[{source.Percent(50) ? Phase::Sales : Phase::Default,
                    1 + static_cast<int>(source.Below(kPageLimit))}] = DrawFault(source);

    plan.CutShowsEnd = source.Percent(50);
    if (count > 0 && source.Percent(8))
        plan.SalesDuplicate = source.Below(static_cast<std::uint32_t>(count));
    if (count > 0 && source.Percent(6))
        plan.DefaultDuplicate = source.Below(static_cast<std::uint32_t>(count));

    // The live marketplace: a pushed-down best seller on a default page that
    // fails, addresses without an id, items taken down and newly listed,
    // a default ranking that moves while read, ties in a new order at every
    // request, pages short of the page size.
    if (!large && defaultPages >= 3 && source.Percent(5)) {
        // Reached only with at least 85 items, so count - kPerPage below is positive. best is the
        // first item with the top figure, so OrderBySales puts it at position 0. The swap moves it
        // to a position from 42 to count - 1. For example, position 90 lands on page 3, and that
        // page is set to fail, overwriting any fault drawn for it.
        std::size_t best = 0;
        for (std::size_t i = 1; i < count; ++i)
            if (plan.Items[i].Sales > plan.Items[best].Sales)
                best = i;
        plan.Items[best].Hidden = true;
        plan.Items[best].Figure = SalesFigure::Plain;
        // Replaces the weighted ranking drawn above with the exact sales order.
        plan.DefaultOrder = OrderBySales(plan.Items);
        const std::size_t to =
            kPerPage + source.Below(static_cast<std::uint32_t>(count - kPerPage));
        const auto at = std::find(plan.DefaultOrder.begin(), plan.DefaultOrder.end(), best);
        std::iter_swap(at, plan.DefaultOrder.begin() + static_cast<std::ptrdiff_t>(to));
        plan.Pages[{Phase::Default, static_cast<int>(to / kPerPage) + 1}] =
            PageBehaviour::ServerError;
        plan.BestSellerPageFails = true;
    }
    // One or two items lose their id; the same item may be drawn twice.
    if (count > 0 && source.Percent(10))
        for (std::uint32_t n = 1 + source.Below(2); n > 0; --n)
            plan.Items[source.Below(static_cast<std::uint32_t>(count))].NoId = true;
    // Picks one of four moments with equal odds. Only the after-page moments carry a page, from 1
    // to pages.
    const auto moment = [&](int pages) {
        switch (source.Below(4)) {
        case 0:
            return std::pair(Moment::AfterSalesPage,
                             1 + static_cast<int>(source.Below(static_cast<std::uint32_t>(pages))));
        case 1:
            return std::pair(Moment::BetweenPasses, 0);
        case 2:
            return std::pair(Moment::AfterDefaultPage,
                             1 + static_cast<int>(source.Below(static_cast<std::uint32_t>(pages))));
        default:
            return std::pair(Moment::AtReread, 0);
        }
    };
    if (count > 0 && source.Percent(25))
        for (std::uint32_t n = 1 + source.Below(3); n > 0; --n) {
            const auto [at, page] = moment(salesPages);
            ItemEvent event{at, page, 0, source.Percent(40)};
            if (event.Listed) {
                // A new item: no sales yet, or a few; now and then hidden.
                ShopItem item =
                    NumberedItems(std::vector<std::int32_t>(plan.Items.size() + 1)).back();
                item.Sales = source.Percent(70) ? 0 : static_cast<std::int32_t>(source.Below(5));
                item.ListedLate = true;
                item.Hidden = source.Percent(10);
                event.Item = plan.Items.size();
                plan.Items.push_back(std::move(item));
                // Position from 0 to count, the size before any listing. The ranking only grows,
                // so the position is always in range.
                const std::size_t to = source.Below(static_cast<std::uint32_t>(count + 1));
                plan.DefaultOrder.insert(
                    plan.DefaultOrder.begin() + static_cast<std::ptrdiff_t>(to), event.Item);
            } else {
                // A taken-down item is always one of the original items, never one listed late.
                event.Item = source.Below(static_cast<std::uint32_t>(count));
            }
            plan.Events.push_back(event);
        }
    if (count > 0 && defaultPages > 1 && source.Percent(8))
        for (std::uint32_t n = 1 + source.Below(2); n > 0; --n)
            plan.DefaultMoves.push_back(
                {1 + static_cast<int>(source.Below(static_cast<std::uint32_t>(defaultPages - 1))),
                 plan.DefaultOrder[source.Below(static_cast<std::uint32_t>(count))],
                 source.Below(static_cast<std::uint32_t>(count))});
    plan.TiesReshuffled = source.Percent(8);
    for (const Phase phase : {Phase::Sales, Phase::Default}) {
        const int pages = phase == Phase::Default ? defaultPages : salesPages;
        // A short page is never the last page: it is page 1 to pages - 1, with one to three items
        // fewer.
        if (pages > 1 && source.Percent(phase == Phase::Sales ? 6 : 4))
            plan.ShortPages[{
                phase, 1 + static_cast<int>(source.Below(static_cast<std::uint32_t>(pages - 1)))}] =
                1 + static_cast<int>(source.Below(3));
    }

    // Shifts: an item moving across a sales page already read, sales changing
    // between the passes, and rarely an item moving again as it is re-read.
    if (count > 0) {
        const auto anyItem = [&] { return source.Below(static_cast<std::uint32_t>(count)); };
        // Half the time sales rise by 1 to 5000; otherwise they fall to anything from 0 to the
        // current figure, which may leave them unchanged.
        const auto newSales = [&](std::size_t item) {
            const std::int32_t now = plan.Items[item].Sales;
            return source.Percent(50) ? now + 1 + static_cast<std::int32_t>(source.Below(5000))
                                      : static_cast<std::int32_t>(
                                            source.Below(static_cast<std::uint32_t>(now) + 1));
        };
        const int moves = source.Percent(70) ? 0 : 1 + static_cast<int>(source.Below(3));
        // Sales-pass shifts come after page 1 to salesPages - 1, so a one-page sales listing gets
        // none.
        for (int m = 0; m < moves && salesPages > 1; ++m) {
            const std::size_t item = anyItem();
            plan.Shifts.push_back(
                {SalesShift::When::AfterSalesPage,
                 1 + static_cast<int>(source.Below(static_cast<std::uint32_t>(salesPages - 1))),
                 item, newSales(item)});
        }
        if (source.Percent(15)) {
            const std::size_t item = anyItem();
            plan.Shifts.push_back({SalesShift::When::BetweenPasses, 0, item, newSales(item)});
        }
        // Most often the item that moved during the sales pass, which is
        // the one looked for again: the case no reader can tell from a
        // demotion.
        if (moves > 0 && salesPages > 1 && source.Percent(30)) {
            // front() is the first sales-pass shift, since moves > 0 with salesPages > 1 pushed
            // one before any other.
            const std::size_t item = plan.Shifts.front().Item;
            plan.Shifts.push_back({SalesShift::When::AtReread, 0, item, newSales(item)});
        } else if (source.Percent(4)) {
            const std::size_t item = anyItem();
            plan.Shifts.push_back({SalesShift::When::AtReread, 0, item, newSales(item)});
        }
    }
    return plan;
}

} // namespace korvane::test
