// What a run that could not settle every item tells the seller, tab by tab,
// and figures as the marketplace wrote them, through the window.
#include "RunWindowTest.h"

#include "GbkText.h"
#include "GridView.h"
#include "RankChart.h"
#include "RankingLegend.h"
#include "ResultTables.h"
#include "ResultTexts.h"
#include "UnsettledItems.h"

#include <QChart>
#include <QCheckBox>
#include <QScatterSeries>
#include <QTabWidget>

using namespace korvane;
using namespace korvane::test;

namespace {

// An item the marketplace shows as not sold yet, in its own words.
FixtureItem NotSoldYet(const std::string& id, const std::string& titleUtf8) {
    FixtureItem item;
    item.Id = id;
    item.RawPiece = "\n<h3 class=\"summary\"><a href=\"http://item.taobao.com/item.htm?id=" + id +
                    "\" target=\"_blank\">" + Gbk(titleUtf8) +
                    "</a></h3>\n<ul class=\"attribute\"><li class=\"price\"><em>5.00</em></li>"
                    "<li class=\"dealing\"><span>" +
                    Gbk("暂无成交") + "</span></li></ul>\n</li>\n";
    return item;
}

class UnsettledStoryTest : public RunWindowTest {
protected:
    template <typename T> T* Find(const char* name) const { return FindControl<T>(*Form, name); }
    TGridView* Ranking() const { return Find<TGridView>("sgData3"); }
    int RowOf(const std::string& id) const {
        for (int r = 1; r < Form->Grid3().RowCount(); ++r)
            if (Form->Grid3().Cell(ranking::kId, r) == id)
                return r;
        return 0;
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> cells;
        for (int r = 1; r + 1 < Form->Grid3().RowCount(); ++r)
            cells.push_back(Form->Grid3().Cell(column, r));
        return cells;
    }

    // A shop whose sales listing moved while read (an item listed twice),
    // so the items it left out are checked: one of them has a figure no
    // one can read, and cannot be settled. Another has not sold yet.
    void RunShopWithAnUnsettledItem() {
        const FixtureItem a = MakeItem("1", "a", "1.00", "50"),
                          b = MakeItem("2", "b", "1.00", "40"),
                          c = MakeItem("3", "c", "1.00", "30"),
                          x = MakeItem("4", "x", "1.00", "1,234");
        const FixtureItem z = NotSoldYet("5", "z");
        Marketplace.SetShop(FixtureMarketplace::ShopPages({a, b, b, c, z}),
                            FixtureMarketplace::ShopPages({a, x, b, c, z}));
        Run();
    }
};

TEST_F(UnsettledStoryTest, EveryTabTellsOfTheItemThatCouldNotBeSettled) {
    RunShopWithAnUnsettledItem();
    // The status line: what it means and that a rerun will not settle it.
    EXPECT_EQ(StatusText().substr(0, StatusText().find("。")),
              "结果不确定：1件宝贝未能确认是否降权，重试也无法确认，请在淘宝中按销量排序查看");
    // The demoted tab: no all-clear.
    EXPECT_EQ(Form->Grid2().RowCount(), 2);
    EXPECT_EQ(Form->Grid2().Cell(demoted::kTitle, 1),
              Gbk("店铺宝贝共5个 ，1个未能确认是否降权，其余没有被降权宝贝"));

    // The ranking: the verdict, in amber on amber, and what was written
    // for its figure, with the reason a pointer's rest away.
    const int row = RowOf("4");
    ASSERT_GT(row, 0);
    EXPECT_EQ(Form->Grid3().Cell(ranking::kVerdict, row), texts::kUnconfirmedVerdict);
    EXPECT_EQ(Form->Grid3().Cell(ranking::kSales, row), Gbk("无法读取（1,234）"));
    const QModelIndex sales = Ranking()->model()->index(row - 1, ranking::kSales - 1);
    EXPECT_EQ(
        sales.data(Qt::ToolTipRole).toString(),
        QString::fromUtf8(
            "淘宝写的销量是“1,234”，不是程序能读的数字，不参与理论排名，也不影响其他宝贝的排名。"));
    const QModelIndex verdict = Ranking()->model()->index(row - 1, ranking::kVerdict - 1);
    EXPECT_TRUE(verdict.data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QString::fromUtf8("未能确认是否降权：")));
    Find<QTabWidget>("MainPage")->setCurrentIndex(2);
    QApplication::processEvents();
    Ranking()->clearSelection();
    Ranking()->setCurrentIndex({});
    const QRect cell = Ranking()->visualRect(verdict);
    const QImage picture = Ranking()->viewport()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(cell.right() - 2, cell.bottom() - 2),
              TRankingLegend::kUnsettledBack);

    // 暂无成交 is 0 sold, a figure like any other.
    EXPECT_EQ(Form->Grid3().Cell(ranking::kSales, RowOf("5")), "0");
    EXPECT_EQ(Form->Grid3().Cell(ranking::kSalesRank, RowOf("5")), "4");

    // The key says it in the status line's words, and the filter leaves it alone.
    auto* key = Find<QLabel>("labLegend");
    ASSERT_TRUE(key->isVisible());
    EXPECT_TRUE(key->text().contains(QString::fromUtf8("未能确认是否降权</span>1件")))
        << key->text().toStdString();
    EXPECT_TRUE(key->text().contains(QString::fromUtf8("销量无法读取1件")));
    auto* only = Find<QCheckBox>("chkUnsettled");
    ASSERT_TRUE(only->isVisible());
    only->click();
    std::vector<int> shown;
    for (int r = 0; r < Ranking()->model()->rowCount(); ++r)
        if (!Ranking()->isRowHidden(r))
            shown.push_back(r + 1);
    EXPECT_EQ(shown, std::vector<int>{row});
    // It follows the rows through a sort.
    Find<QPushButton>("btnSort")->click();
    shown.clear();
    for (int r = 0; r < Ranking()->model()->rowCount(); ++r)
        if (!Ranking()->isRowHidden(r))
            shown.push_back(r + 1);
    EXPECT_EQ(shown, std::vector<int>{RowOf("4")});
    only->click();
    for (int r = 0; r < Ranking()->model()->rowCount(); ++r)
        EXPECT_FALSE(Ranking()->isRowHidden(r));

    // A new run clears the key.
    Marketplace.SetShop(FixtureMarketplace::ShopPages({MakeItem("1", "a", "1.00", "5")}),
                        FixtureMarketplace::ShopPages({MakeItem("1", "a", "1.00", "5")}));
    Run();
    EXPECT_FALSE(only->isVisible());
    EXPECT_EQ(Form->Grid2().Cell(demoted::kTitle, 1), Gbk("店铺宝贝共1个 ，没有被降权宝贝"));
}

// Rows without a figure or a difference have no place among those with one:
// last whichever way a header press sorts.
TEST_F(UnsettledStoryTest, RowsWithoutAFigureSortLastBothWays) {
    RunShopWithAnUnsettledItem();
    Find<QTabWidget>("MainPage")->setCurrentIndex(2);
    for (const int column : {ranking::kSales, ranking::kSalesRank, ranking::kDifference}) {
        SCOPED_TRACE(column);
        for (int press = 0; press < 2; ++press) {
            Form->sgData3MouseDown(Qt::LeftButton, column, 0);
            EXPECT_EQ(Column(ranking::kId).back(), "4");
        }
    }
}

// The chart draws an unsettled item that holds an earned place apart, with
// its legend, and counts them in its title as the status line does.
TEST(UnsettledChartTest, UnsettledItemsAreDrawnApartAndCounted) {
    TStringGrid ranking, demoted;
    TStringGrid unused;
    SetUpResultTables(unused, demoted, ranking);
    const std::vector<std::vector<std::string>> rows = {
        {"1", "a", "9", "1.00", "1", "1", "0", std::string(texts::kNormalVerdict), "11"},
        {"2", "b", "8", "1.00", "5", "2", "-3", std::string(texts::kDemotedVerdict), "12"},
        {"3", "c", "7", "1.00", "2", "3", "1", std::string(texts::kUnconfirmedVerdict), "13"},
        {"4", "d", Gbk("无法读取"), "1.00", "4", "", "", std::string(texts::kUnconfirmedVerdict),
         "14"},
    };
    for (const auto& cells : rows) {
        const int r = ranking.RowCount() - 1;
        for (int c = 0; c < static_cast<int>(cells.size()); ++c)
            ranking.SetCell(c, r, cells[static_cast<std::size_t>(c)]);
        ranking.SetRowCount(r + 2);
    }
    EXPECT_EQ(TUnsettledItems::Count(demoted, ranking), 2);
    TRankChart chart(ranking, demoted, nullptr);
    chart.resize(900, 500);
    chart.show();
    chart.Draw(QStringLiteral("shop"));
    QApplication::processEvents();
    EXPECT_EQ(chart.Title(),
              QString::fromUtf8("shop：图中3件宝贝，重要宝贝被隐性降权1件，未能确认是否降权2件"));
    std::map<QString, std::vector<QPointF>> series;
    for (QAbstractSeries* s : chart.chart()->series())
        if (auto* scatter = qobject_cast<QScatterSeries*>(s))
            for (const QPointF& p : scatter->points())
                series[scatter->name()].push_back(p);
    EXPECT_EQ(series[QString::fromUtf8("未能确认是否降权")], std::vector<QPointF>{QPointF(3, 2)});
    EXPECT_EQ(series[QString::fromUtf8("重要宝贝被隐性降权")], std::vector<QPointF>{QPointF(2, 5)});
    EXPECT_EQ(series[QString::fromUtf8("其他宝贝")], std::vector<QPointF>{QPointF(1, 1)});
}

} // namespace
