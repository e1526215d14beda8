#include <gtest/gtest.h>

#include <map>

#include "platform/date_time.h"
#include "platform/random.h"
#include "shared/money_text.h"
#include "shared/panel_type.h"
#include "shared/reward_type.h"

TEST(MoneyTextTest, HundredthsAsShown) {
    const std::map<int, std::string> cases{{0, "0.00"},   {5, "0.05"},      {9, "0.09"},
                                           {10, "0.10"},  {25, "0.25"},     {99, "0.99"},
                                           {100, "1.00"}, {12345, "123.45"}};
    for (const auto& [cash, text] : cases)
        EXPECT_EQ(MoneyText(cash), text) << cash;
}

TEST(SharedTypesTest, NamesAndValues) {
    EXPECT_EQ(PanelTypeName(PanelType::BuyEnergy), "BuyEnergy");
    EXPECT_EQ(static_cast<int>(PanelType::RateUs), 9);
    EXPECT_EQ(RewardTypeName(RewardType::ExtraBonusCash), "ExtraBonusCash");
    EXPECT_EQ(static_cast<int>(RewardType::SigninCash), 8);
}

TEST(RandomTest, DrawsStayInTheirBoundsAndReachBothEnds) {
    plat::Random r(42);
    std::map<int, int> seen;
    bool lowF = false, highF = false;
    for (int i = 0; i < 20000; ++i) {
        int v = r.Range(0, 6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++seen[v];
        float f = r.Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        ASSERT_LT(r.Pick(3), 3u);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(7, 3), 7);
    // Both ends of a float draw are reachable: the mapping has exactly 2^24 - 1 steps.
    plat::Random e(1);
    for (int i = 0; i < 40'000'000 && !(lowF && highF); ++i) {
        float f = e.Range(0.0f, 1.0f);
        lowF = lowF || f == 0.0f;
        highF = highF || f == 1.0f;
    }
    EXPECT_TRUE(lowF && highF);
}

TEST(RandomTest, TheSameSeedGivesTheSameGame) {
    plat::Random a(7), b(7);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    plat::Random c(7);
    EXPECT_EQ(c.NextU64(), plat::Random(7).NextU64());
}

TEST(DateTimeTest, CivilRoundTripAndImpossibleDates) {
    auto t = plat::DateTime::Parse("2024-02-29T23:59:59.1234567");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ToText(), "2024-02-29T23:59:59.1234567");
    EXPECT_FALSE(plat::DateTime::Parse("2023-02-29T00:00:00"));
    EXPECT_FALSE(plat::DateTime::Parse("2023-13-01T00:00:00"));
    EXPECT_EQ(plat::DateTime(0).ToText(), "0001-01-01T00:00:00.0000000");
    EXPECT_EQ(plat::DateTime(plat::DateTime::kMaxTicks).ToText(), "9999-12-31T23:59:59.9999999");
    auto d = plat::DateTime::Parse("2026-12-31T23:59:00");
    EXPECT_EQ(d->AddSeconds(120).ToText(), "2027-01-01T00:01:00.0000000");
    EXPECT_EQ(d->AddDays(-1).ToText(), "2026-12-30T23:59:00.0000000");
    EXPECT_DOUBLE_EQ(d->SecondsUntil(d->AddSeconds(-899)), -899.0);
}
