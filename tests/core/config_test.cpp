#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "content/config_file.h"
#include "content/config_table.h"
#include "core/config.h"

namespace {

using nlohmann::json;

TEST(ConfigTest, TheShippedTableLoads) {
    std::string error;
    auto config = Config::FromJson(content::ConfigTableJson(), &error);
    ASSERT_NE(config, nullptr) << error;
    EXPECT_EQ(config->Range.front(), 0);
    EXPECT_EQ(config->JackpotConfigConfigs[0].goldPool,
              (std::vector<int32_t>{0, 500, 1000, 5000, 10000}));
    EXPECT_EQ(config->JackpotConfigConfigs[0].cashPool, (std::vector<int32_t>{5, 10, 25, 50, 100}));
    const ExtraBonusConfig& row = config->ExtraBonusConfigs[1];
    EXPECT_EQ(row.rangeIndex, 1);
    EXPECT_GT(row.needTargetStep, 0);
}

TEST(ConfigTest, ABadTableIsRefusedNamingTheRowAndTheField) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"empty Range", [](json& j) { j["Range"] = json::array(); }, "Range: the list is empty"},
        {"descending Range", [](json& j) { j["Range"][2] = 10; }, "Range[2]: 10 is below Range[1]"},
        {"fewer rows than tiers", [](json& j) { j["SpecialPropsConfigs"].erase(4); },
         "SpecialPropsConfigs: 4 rows for 5 tiers in Range"},
        {"empty multiplier list",
         [](json& j) { j["SpecialPropsConfigs"][2]["cashMutiple"] = json::array(); },
         "SpecialPropsConfigs[2].cashMutiple: the list is empty"},
        {"empty pool", [](json& j) { j["JackpotConfigConfigs"][0]["goldPool"] = json::array(); },
         "JackpotConfigConfigs[0].goldPool: the list is empty"},
        {"maximum below minimum", [](json& j) { j["ExtraBonusConfigs"][3]["maxGoldBonus"] = 10; },
         "ExtraBonusConfigs[3].maxGoldBonus: 10 is below minGoldBonus 50"},
        {"negative rate", [](json& j) { j["JackpotConfigConfigs"][1]["cashRewardRate"] = -0.5; },
         "JackpotConfigConfigs[1].cashRewardRate: -0.500000 is negative"},
        {"rates summing to 0",
         [](json& j) {
             j["ExtraBonusConfigs"][0]["goldBonusRate"] = 0;
             j["ExtraBonusConfigs"][0]["cashBonusRate"] = 0;
         },
         "ExtraBonusConfigs[0]: the rates goldBonusRate + cashBonusRate sum to 0"},
        {"negative amount", [](json& j) { j["SpecialPropsConfigs"][0]["minCashReward"] = -1; },
         "SpecialPropsConfigs[0].minCashReward: -1 is below 0"},
        {"amount too large for a draw",
         [](json& j) { j["ExtraBonusConfigs"][0]["maxCashBonus"] = 2147483647; },
         "ExtraBonusConfigs[0].maxCashBonus: 2147483647 is above 1000000000"},
        {"countdown of 0", [](json& j) { j["ExtraBonusConfigs"][4]["needTargetStep"] = 0; },
         "ExtraBonusConfigs[4].needTargetStep: 0 is below 1"},
        {"missing field", [](json& j) { j["JackpotConfigConfigs"][3].erase("cashPool"); },
         "JackpotConfigConfigs[3].cashPool: missing"},
        {"misspelt field",
         [](json& j) { j["SpecialPropsConfigs"][1]["goldMultiple"] = json::array({2}); },
         "SpecialPropsConfigs[1].goldMultiple: unknown field"},
        {"wrong type", [](json& j) { j["ExtraBonusConfigs"][2]["minCashBonus"] = "10"; },
         "ExtraBonusConfigs[2].minCashBonus: must be a whole number"},
        {"fraction for a whole number", [](json& j) { j["Range"][1] = 20.5; },
         "Range[1]: must be a whole number"},
        {"beyond 32 bits", [](json& j) { j["Range"][4] = 4294967296LL; },
         "Range[4]: 4294967296 is out of range"},
        {"row not an object", [](json& j) { j["JackpotConfigConfigs"][0] = 3; },
         "JackpotConfigConfigs[0]: must be an object"},
    };
    const json base = json::parse(content::ConfigTableJson());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json spoilt = base;
        c.spoil(spoilt);
        std::string error;
        EXPECT_EQ(Config::FromJson(spoilt.dump(), &error), nullptr);
        EXPECT_NE(error.find(std::string("Config: ") + c.message), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(Config::FromJson("{\"Range\": [0,", &error), nullptr);
    EXPECT_EQ(error.rfind("Config: not readable JSON", 0), 0u) << error;
}

// Faults the game's rules accept but a player would feel: warned, not refused.
TEST(ConfigTest, TablesTheSliderOrTheReelsCannotPayAreWarnedAbout) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* warning;  // nullptr: no warning
    };
    const Case cases[] = {
        {"the shipped table", [](json&) {}, nullptr},
        {"a multiplier between slots",
         [](json& j) {
             j["SpecialPropsConfigs"][3]["cashMutiple"] = json::array({1, 1.2});
         },
         "SpecialPropsConfigs[3].cashMutiple[1]: 1.2 has no slot on the reward slider"},
        {"a multiplier above the last slot",
         [](json& j) { j["SpecialPropsConfigs"][0]["goldMutiple"][2] = 10; },
         "SpecialPropsConfigs[0].goldMutiple[2]: 10 has no slot"},
        {"a cash amount no icon carries",
         [](json& j) { j["JackpotConfigConfigs"][1]["cashPool"][2] = 75; },
         "JackpotConfigConfigs[1].cashPool[2]: 75 is carried by no cash icon"},
        // 25 is on the reels, but as cash: a gold win of 25 has no icon.
        {"a cash icon's amount in the gold pool",
         [](json& j) { j["JackpotConfigConfigs"][4]["goldPool"][0] = 25; },
         "JackpotConfigConfigs[4].goldPool[0]: 25 is carried by no gold icon"},
    };
    const json base = json::parse(content::ConfigTableJson());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json table = base;
        c.spoil(table);
        std::string error;
        auto config = Config::FromJson(table.dump(), &error);
        ASSERT_NE(config, nullptr) << error;
        const std::vector<std::string> warnings = content::ConfigWarnings(*config);
        if (!c.warning) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(std::string("Config: ") + c.warning), std::string::npos)
            << warnings[0];
    }
}

}  // namespace
