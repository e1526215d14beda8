/*
 * Pins the money text and the panel and reward types' names and numbers.
 */
#include <gtest/gtest.h>

#include <map>

#include "shared/money_text.h"
#include "shared/panel_type.h"
#include "shared/reward_type.h"

TEST(MoneyTextTest, HundredthsAsShown) {
    // 5 and 9 need a zero put in front of the remainder, or 5 would read "0.5"; 99 and 100
    // straddle the first whole unit.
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
