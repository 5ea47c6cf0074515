// The README's examples of what the status line says are what the program
// says: each is produced here, through the window, and found in the README
// word for word.
#include "RunWindowTest.h"

#include "SampleShop.h"

#include <QFile>

using namespace korvane;
using namespace korvane::test;

namespace {

class ReadmeExamplesTest : public RunWindowTest {
protected:
    void SetUp() override {
        RunWindowTest::SetUp();
        QFile file(QString::fromUtf8(KORVANE_README));
        if (!file.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "no README at " << KORVANE_README;
        // The README wraps its lines: the examples are found in it joined.
        Readme = QString::fromUtf8(file.readAll()).replace(QLatin1Char('\n'), QString());
    }
    void ExpectInReadme(const QString& example) const {
        EXPECT_TRUE(Readme.contains(example)) << example.toStdString();
    }
    QString Readme;
};

TEST_F(ReadmeExamplesTest, TheVerdictOfTheSampleShop) {
    const TSampleShop shop = SampleShop();
    Marketplace.SetShop(FixtureMarketplace::ShopPages(shop.BySales),
                        FixtureMarketplace::ShopPages(shop.ByDefault));
    Run("韩都衣舍旗舰店");
    ExpectInReadme(QString::fromStdString(StatusText()));
}

TEST_F(ReadmeExamplesTest, AnItemThatCannotBeSettled) {
    // A listing that moved while read (b twice), leaving out an item whose
    // figure no one can read.
    const FixtureItem a = MakeItem("1", "a", "1.00", "50"), b = MakeItem("2", "b", "1.00", "40"),
                      x = MakeItem("4", "x", "1.00", "1,234");
    Marketplace.SetShop(FixtureMarketplace::ShopPages({a, b, b}),
                        FixtureMarketplace::ShopPages({a, x, b}));
    Run();
    const QString status = QString::fromStdString(StatusText());
    ExpectInReadme(status.left(status.indexOf(QChar(0x3002)) + 1));
}

} // namespace
