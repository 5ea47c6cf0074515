/*
 * Serves a marketplace's listing pages on a loopback server and records what each request got. A
 * request with the sales sort is the sales pass until the first request without it begins the
 * default pass; sales-sorted requests after that are rereads. Pages are cut from the current sales
 * or default listing, 42 items each, up to page 100, while the plan's shifts, events and default
 * moves change figures, presence and order between and within passes, so later requests see a
 * moved listing. Everything is noted in a MarketLog under Lock, which Log copies out; each page's
 * planned behaviour then decides how the answer is sent, cut, trickled or replaced.
 */
#include "TruthMarketplace.h"

#include "FixtureMarketplace.h"
#include "GbkText.h"
#include "ListingPageBuilder.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace korvane::test {

namespace {

// Page p covers listing positions (p-1)*42 up to p*42-1: position 43 (index 42) opens page 2.
constexpr std::size_t kPerPage = 42;
// No listing shows more than 100 pages, so items past the 4200th are never served.
constexpr int kPageLimit = 100;
// How far after its first entry an item listed twice stands again.
constexpr std::size_t kDuplicateDistance = 5;

// Puts a second copy of item five places after its first entry, or at the end when fewer follow:
// first at index 40 of 43 gives min(45, 43) = 43, the end. Nothing happens when no duplicate is
// planned or the item is not in this listing.
void InsertDuplicate(std::vector<std::size_t>& listing, std::optional<std::size_t> item) {
    if (!item)
        return;
    const auto at = std::find(listing.begin(), listing.end(), *item);
    if (at == listing.end())
        return;
    const auto after = std::min<std::size_t>(
        static_cast<std::size_t>(at - listing.begin()) + kDuplicateDistance, listing.size());
    listing.insert(listing.begin() + static_cast<std::ptrdiff_t>(after), *item);
}

// Built once and kept for every request that is given the verification behaviour.
const std::string& VerificationPage() {
    static const std::string page = "<html><head><title>" + Gbk("安全验证") +
                                    "</title></head><body><div id=\"nocaptcha\">" +
                                    Gbk("请拖动滑块完成验证") + "</div></body></html>";
    return page;
}

} // namespace

// True when a page of the sales or default pass was served other than whole; rereads do not count,
// whatever they were given.
bool MarketLog::FaultInPasses() const {
    return std::any_of(Pages.begin(), Pages.end(), [](const ServedPage& page) {
        return page.Of != Phase::Reread && page.Behaviour != PageBehaviour::Whole;
    });
}

// One token per served page in serving order: phase letter and page number, then ":404" for a page
// past the listing or the behaviour's name when it was not whole, so " S1 S2:404 D1".
std::string MarketLog::Describe() const {
    std::string text;
    for (const ServedPage& page : Pages) {
        text += page.Of == Phase::Sales ? " S" : page.Of == Phase::Default ? " D" : " R";
        text += std::to_string(page.Page);
        if (page.PastTheListing)
            text += ":404";
        else if (page.Behaviour != PageBehaviour::Whole)
            text += ":" + std::string(BehaviourName(page.Behaviour));
    }
    return text;
}

// Copies each item's figure, marks late-listed items absent and seeds every id's sales range as
// one point; a title shared by two no-id items maps to the later one. The server starts last, once
// all state Answer reads is in place.
TruthMarketplace::TruthMarketplace(ShopPlan plan) : Shop(std::move(plan)) {
    for (const ShopItem& item : Shop.Items) {
        Sales.push_back(item.Sales);
        Present.push_back(!item.ListedLate);
        Served.SalesRange[item.Id] = {item.Sales, item.Sales};
        if (item.NoId)
            Served.TitleOfNoId[item.Title] = item.Id;
    }
    // Items any event touches, to list or take down, are not present throughout even when listed
    // from the start.
    std::set<std::size_t> touched;
    for (const ItemEvent& event : Shop.Events)
        touched.insert(event.Item);
    for (std::size_t i = 0; i < Shop.Items.size(); ++i)
        if (!Shop.Items[i].ListedLate && !touched.contains(i))
            Served.PresentThroughout.insert(Shop.Items[i].Id);
    DefaultOrder = Shop.DefaultOrder;
    NoteListed();
    Server.Start({[this](LoopbackPeer& peer) { Answer(peer); }}, true);
}

// Adds each present, visible item to EverListed; called after every change of presence, so the set
// only grows.
void TruthMarketplace::NoteListed() {
    for (std::size_t i = 0; i < Shop.Items.size(); ++i)
        if (Present[i] && !Shop.Items[i].Hidden)
            Served.EverListed.insert(Shop.Items[i].Id);
}

// Only events of this moment and page that change presence count, so listing an item already
// present changes nothing. A default move takes the item out and puts it back at To, clamped to
// the end: in an order of 5, To 9 gives index 4 after the erase leaves 4.
void TruthMarketplace::ApplyEvents(Moment when, int page) {
    for (const ItemEvent& event : Shop.Events)
        if (event.At == when && event.Page == page && event.Item < Present.size() &&
            Present[event.Item] != event.Listed) {
            Present[event.Item] = event.Listed;
            ++(event.Listed ? Served.NewlyListed
                            : Served.TakenDown)[static_cast<std::size_t>(when)];
        }
    if (when == Moment::AfterDefaultPage)
        for (const DefaultMove& move : Shop.DefaultMoves)
            if (move.AfterPage == page) {
                const auto at = std::find(DefaultOrder.begin(), DefaultOrder.end(), move.Item);
                // An item not in the default order has no move and is not counted.
                if (at == DefaultOrder.end())
                    continue;
                DefaultOrder.erase(at);
                DefaultOrder.insert(DefaultOrder.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                               move.To, DefaultOrder.size())),
                                    move.Item);
                ++Served.DefaultMovesApplied;
            }
    NoteListed();
}

// Stopping first keeps Answer from running while the members it uses are being destroyed.
TruthMarketplace::~TruthMarketplace() {
    Server.Stop();
}

std::string TruthMarketplace::Host() const {
    return "127.0.0.1:" + std::to_string(Server.Port());
}

// Copied under the lock, so a test gets a snapshot even while requests are still being answered.
MarketLog TruthMarketplace::Log() const {
    std::lock_guard lock(Lock);
    return Served;
}

// Present, visible items by sales, highest first. Without reshuffling every tie key is 0 and
// stable_sort keeps the shop's item order; with it, the seed mixes in the request count (already
// raised by Answer), so each request draws its own tie order.
std::vector<std::size_t> TruthMarketplace::SalesListing() const {
    std::vector<std::size_t> listing;
    for (std::size_t i = 0; i < Shop.Items.size(); ++i)
        if (!Shop.Items[i].Hidden && Present[i])
            listing.push_back(i);
    // Ties in an order of this request's own, or in the shop's.
    std::vector<std::uint64_t> tieKey(Shop.Items.size());
    if (Shop.TiesReshuffled) {
        std::mt19937_64 order(Shop.Seed * 7919 + Requests);
        for (std::uint64_t& key : tieKey)
            key = order();
    }
    std::stable_sort(listing.begin(), listing.end(), [&](std::size_t a, std::size_t b) {
        return Sales[a] != Sales[b] ? Sales[a] > Sales[b] : tieKey[a] < tieKey[b];
    });
    InsertDuplicate(listing, Shop.SalesDuplicate);
    return listing;
}

// Filters the default order by presence alone; hidden items are left out only in the sales
// listing.
std::vector<std::size_t> TruthMarketplace::DefaultListing() const {
    std::vector<std::size_t> listing;
    for (const std::size_t item : DefaultOrder)
        if (Present[item])
            listing.push_back(item);
    InsertDuplicate(listing, Shop.DefaultDuplicate);
    return listing;
}

// An empty result marks a page outside 1..pages, which Answer treats as not found; last is then
// left as it was. An empty listing still has page 1. 85 items need 3 pages; 5000 need 120 and are
// cut to 100.
std::string TruthMarketplace::PageBody(Phase phase, const std::vector<std::size_t>& listing,
                                       int page, bool withItems, bool& last,
                                       std::vector<std::string>& ids) const {
    const int needed = static_cast<int>((listing.size() + kPerPage - 1) / kPerPage);
    const int pages = std::clamp(needed, 1, kPageLimit);
    if (page < 1 || page > pages)
        return {};
    // A listing longer than the limit ends at its page 100, which shows a
    // live next link or, as the marketplace sometimes does, the pager's end.
    last = page == pages && (needed <= kPageLimit || Shop.CutShowsEnd);
    ListingPageBuilder builder;
    const std::size_t from = static_cast<std::size_t>(page - 1) * kPerPage;
    std::size_t showing = kPerPage;
    // Rereads take the sales pass's short pages, so a reread page is short as the sales page was;
    // the last page is never shortened.
    if (const auto it = Shop.ShortPages.find({phase == Phase::Reread ? Phase::Sales : phase, page});
        it != Shop.ShortPages.end() && page < pages)
        showing -= static_cast<std::size_t>(it->second);
    // Without items the page still carries its pager, marking the end or not.
    for (std::size_t at = from; withItems && at < std::min(from + showing, listing.size()); ++at) {
        const ShopItem& shown = Shop.Items[listing[at]];
        FixtureItem item;
        // A no-id item is shown without its id but logged by the id it has in the plan.
        item.Id = shown.NoId ? std::string() : shown.Id;
        item.Title = shown.Title;
        item.Price = shown.Price;
        item.SalesText = FigureText(Sales[listing[at]], shown.Figure);
        builder.Add(std::move(item));
        ids.push_back(shown.Id);
    }
    return builder.Last(last).Build();
}

// Sets the new figure and widens the item's recorded range to hold it: {10, 10} shifted to 7
// becomes {7, 10}.
void TruthMarketplace::ApplyShifts(SalesShift::When when, int page) {
    for (const SalesShift& shift : Shop.Shifts)
        if (shift.At == when && shift.Page == page && shift.Item < Sales.size()) {
            Sales[shift.Item] = shift.Sales;
            auto& [low, high] = Served.SalesRange[Shop.Items[shift.Item].Id];
            low = std::min(low, shift.Sales);
            high = std::max(high, shift.Sales);
            ++Served.ShiftsApplied[static_cast<std::size_t>(when)];
        }
}

void TruthMarketplace::Answer(LoopbackPeer& peer) {
    const std::string target = RequestTarget(peer.ReadRequestHead());
    const bool salesSort = QueryValue(target, "sort") == "biz30day";
    const int page = ListingPageOf(target);

    std::string body;
    PageBehaviour behaviour = PageBehaviour::Whole;
    bool found = false;
    {
        std::lock_guard lock(Lock);
        // No sort is the default pass; the sales sort is the sales pass until the default pass has
        // begun, then a reread.
        const Phase phase = !salesSort     ? Phase::Default
                            : DefaultBegun ? Phase::Reread
                                           : Phase::Sales;
        ++Requests;
        // The first default request applies the between-pass shifts and events once, before its
        // own listing is built.
        if (phase == Phase::Default && !DefaultBegun) {
            DefaultBegun = true;
            ApplyShifts(SalesShift::When::BetweenPasses, 0);
            ApplyEvents(Moment::BetweenPasses, 0);
        }
        if (phase == Phase::Reread && !RereadBegun) {
            RereadBegun = true;
            ApplyShifts(SalesShift::When::AtReread, 0);
            ApplyEvents(Moment::AtReread, 0);
        }
        // A reread page gets its planned behaviour only the first time it is asked for; later
        // rereads of it are whole. Sales and default pages get theirs every time.
        if (phase != Phase::Reread || Reread.insert(page).second)
            if (const auto it = Shop.Pages.find({phase, page}); it != Shop.Pages.end())
                behaviour = it->second;
        const bool hollow = behaviour == PageBehaviour::HollowWithEnd ||
                            behaviour == PageBehaviour::HollowWithoutEnd;
        const std::vector<std::size_t> listing =
            phase == Phase::Default ? DefaultListing() : SalesListing();
        bool last = false;
        ServedPage served{phase, page, behaviour, {}};
        // Any other target gets no body and is answered as a page past the listing.
        if (target.starts_with("/search_auction.htm?"))
            body = PageBody(phase, listing, page, !hollow, last, served.Ids);
        found = !body.empty();
        // Not found overrides any planned behaviour and is answered 404 below.
        if (!found) {
            served.Behaviour = behaviour = PageBehaviour::ServerError;
            served.PastTheListing = true;
        }
        if (hollow)
            body = ListingPageBuilder().Last(behaviour == PageBehaviour::HollowWithEnd).Build();
        if (behaviour != PageBehaviour::Whole)
            served.Ids.clear();
        // Page 100 of a listing longer than 4200 items, where the listing is cut.
        const bool cutPage = page == kPageLimit && listing.size() > kPerPage * kPageLimit;
        if (behaviour == PageBehaviour::Whole) {
            const std::size_t from = static_cast<std::size_t>(page - 1) * kPerPage;
            // True when the planned duplicate's second entry stands on this page; the search for
            // it starts one past the first.
            const auto entry = [&](std::optional<std::size_t> item) {
                if (!item)
                    return false;
                const auto first = std::find(listing.begin(), listing.end(), *item);
                const auto second =
                    std::find(first + (first != listing.end()), listing.end(), *item);
                const auto at = static_cast<std::size_t>(second - listing.begin());
                return second != listing.end() && at >= from && at < from + kPerPage;
            };
            const int shownItems = static_cast<int>(served.Ids.size());
            const int fullPage = static_cast<int>(
                std::min<std::size_t>(kPerPage, listing.size() > from ? listing.size() - from : 0));
            // A whole page showing fewer items than the listing holds there, e.g. 39 of 42 after a
            // short page, counts as short.
            Served.ShortPagesServed += shownItems < fullPage ? 1 : 0;
            if (Shop.TiesReshuffled && phase != Phase::Default)
                ++Served.TieOrdersServed;
            if (phase == Phase::Default) {
                Served.DefaultCutServed = Served.DefaultCutServed || cutPage;
                Served.DefaultDuplicateServed =
                    Served.DefaultDuplicateServed || entry(Shop.DefaultDuplicate);
                // Each served default page overwrites the item's figure but keeps its first place,
                // counted from 1.
                for (std::size_t at = from; at < from + served.Ids.size(); ++at) {
                    const ShopItem& item = Shop.Items[listing[at]];
                    Served.DefaultSales[item.Id] = Sales[listing[at]];
                    Served.DefaultPlace.try_emplace(item.Id, static_cast<int>(at) + 1);
                    Served.ServedInDefault.insert(item.Id);
                    if (item.Figure != SalesFigure::Plain)
                        Served.UnreadableInDefault.insert(item.Id);
                }
            } else {
                Served.ServedInSales.insert(served.Ids.begin(), served.Ids.end());
                Served.SalesCutServed = Served.SalesCutServed || (phase == Phase::Sales && cutPage);
                Served.SalesDuplicateServed =
                    Served.SalesDuplicateServed || entry(Shop.SalesDuplicate);
            }
        }
        // Logged before this page's own shifts and events, which only the next request sees.
        Served.Pages.push_back(std::move(served));
        // The listing moves once this page is out: the next request sees it.
        if (phase == Phase::Sales) {
            ApplyShifts(SalesShift::When::AfterSalesPage, page);
            ApplyEvents(Moment::AfterSalesPage, page);
        } else if (phase == Phase::Default) {
            ApplyEvents(Moment::AfterDefaultPage, page);
        }
    }

    const std::string html = "Content-Type: text/html; charset=gbk\r\n";
    switch (behaviour) {
    case PageBehaviour::CloseBeforeAnswer:
        peer.Close();
        return;
    case PageBehaviour::ResetBeforeAnswer:
        peer.Reset();
        return;
    case PageBehaviour::ResetMidBody:
    case PageBehaviour::CutShort: {
        const std::string response = HttpResponse("200 OK", html, body);
        // Sends the head and the body but for its last half: a 1000-byte body loses its last 500
        // bytes before the reset or close.
        peer.Send(response.substr(0, response.size() - body.size() / 2));
        if (behaviour == PageBehaviour::ResetMidBody)
            peer.Reset();
        else
            peer.Close();
        return;
    }
    case PageBehaviour::Trickle: {
        const std::string response = HttpResponse("200 OK", html, body);
        // The head goes at once, then one body byte per gap, stopping as soon as the client
        // closes.
        const std::size_t bodyStart = response.size() - body.size();
        peer.Send(response.substr(0, bodyStart));
        for (std::size_t at = bodyStart;
             at < response.size() && !peer.WaitForClientClose(kTrickleGap); ++at)
            peer.Send(response.substr(at, 1));
        return;
    }
    // A verification page in place of the listing, with the same status and header.
    case PageBehaviour::Verification:
        peer.Send(HttpResponse("200 OK", html, VerificationPage()));
        break;
    case PageBehaviour::RedirectToHttps:
        peer.Send(
            HttpResponse("302 Found", "Location: https://127.0.0.1/member/login.jhtml\r\n", ""));
        break;
    case PageBehaviour::ServerError:
        // A page that exists is answered 500 when planned to fail; a page past the listing or an
        // unknown target is answered 404.
        peer.Send(found ? HttpResponse("500 Internal Server Error", "", "busy")
                        : HttpResponse("404 Not Found", "", "no such page"));
        break;
    case PageBehaviour::EmptyBody:
        peer.Send(HttpResponse("200 OK", html, ""));
        break;
    default:
        peer.Send(HttpResponse("200 OK", html, body));
        break;
    }
    // Every answer sent in full waits for the client to close; the cut, reset and trickled ones
    // have already ended their connection.
    peer.WaitForClientClose();
}

} // namespace korvane::test
