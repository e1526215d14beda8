/*
 * Loads the game's tables from text and from files, and checks that sound ones are accepted and
 * damaged ones refused with a message naming the place. The cases start from the shipped table: a
 * copy is spoilt in one or more spots, turned back into text and given to Config::FromJson, or
 * written to a file for content::LoadConfigFile. A refusal is a null result plus text in `error`;
 * a table that loads but pays badly is reported by content::ConfigWarnings instead. Row numbers
 * and amounts in the expected messages rest on the shipped table, so a change there can call for a
 * change here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/config_file.h"
#include "content/config_table.h"
#include "core/config.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

TEST(ConfigTest, TheShippedTableLoads) {
    std::string error;
    auto config = Config::FromJson(content::ConfigTableJson(), &error);
    // The lines below read through the pointer, so a failed load has to end the test here.
    ASSERT_NE(config, nullptr) << error;
    EXPECT_EQ(config->Range.front(), 0);
    EXPECT_EQ(config->JackpotConfigConfigs[0].goldPool,
              (std::vector<int32_t>{0, 500, 1000, 5000, 10000}));
    EXPECT_EQ(config->JackpotConfigConfigs[0].cashPool, (std::vector<int32_t>{5, 10, 25, 50, 100}));
    const ExtraBonusConfig& row = config->ExtraBonusConfigs[1];
    // A row's rangeIndex repeats its own position in the list.
    EXPECT_EQ(row.rangeIndex, 1);
    EXPECT_GT(row.needTargetStep, 0);
}

TEST(ConfigTest, ABadTableIsRefusedNamingTheRowAndTheField) {
    // `what` names the case in a failure, `spoil` damages a copy of the shipped table, and
    // `message` is the text that must follow "Config: " in the error.
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* message;
    };
    // Several values sit just past a rule. Erasing row 4 leaves 4 rows for the 5 tiers; 2147483647
    // still fits 32 bits but is above the limit of 1000000000; 4294967296 is 2 to the power 32 and
    // does not fit at all.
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
             // Both rates are set to 0, because the rule under test is about their sum.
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
        // Each case works on its own copy, so one case's damage cannot cause the next one's error.
        json spoilt = base;
        c.spoil(spoilt);
        std::string error;
        EXPECT_EQ(Config::FromJson(spoilt.dump(), &error), nullptr);
        // The message is searched for, not compared whole, since more may follow it: an unknown
        // field can be followed by a suggested name.
        EXPECT_NE(error.find(std::string("Config: ") + c.message), std::string::npos) << error;
    }
    std::string error;
    // The text breaks off inside a list, so no row or field can be named and the message has to
    // open with the general one.
    EXPECT_EQ(Config::FromJson("{\"Range\": [0,", &error), nullptr);
    EXPECT_EQ(error.rfind("Config: not readable JSON", 0), 0u) << error;
}

// Faults the game's rules accept but a player would feel: warned, not refused.
TEST(ConfigTest, TablesTheSliderCannotPayAreWarnedAbout) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* warning;  // nullptr: no warning
    };
    const Case cases[] = {
        {"the shipped table", [](json&) {}, nullptr},
        {"a multiplier between slots",
         [](json& j) {
             // The 1 has a slot and must pass without a word; the warning has to name index 1,
             // where the 1.2 stands.
             j["SpecialPropsConfigs"][3]["cashMutiple"] = json::array({1, 1.2});
         },
         "SpecialPropsConfigs[3].cashMutiple[1]: 1.2 has no slot on the reward slider"},
        {"a multiplier above the last slot",
         [](json& j) { j["SpecialPropsConfigs"][0]["goldMutiple"][2] = 10; },
         "SpecialPropsConfigs[0].goldMutiple[2]: 10 has no slot"},
    };
    const json base = json::parse(content::ConfigTableJson());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json table = base;
        c.spoil(table);
        std::string error;
        auto config = Config::FromJson(table.dump(), &error);
        // A warning must not stop the load: each of these tables, the damaged ones included, has
        // to give a config.
        ASSERT_NE(config, nullptr) << error;
        const std::vector<std::string> warnings = content::ConfigWarnings(*config);
        if (!c.warning) {
            // The text after << is evaluated when the check fails, that is when there is a
            // warning, so front() is not called on an empty list.
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            continue;
        }
        // Exactly one warning is expected, so the other multipliers of the table must not be
        // reported along with the damaged one.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(std::string("Config: ") + c.warning), std::string::npos)
            << warnings[0];
    }
}

// What a table from a designer's file may hold that the game cannot play, each refused with
// a short line naming the row and the field, never a crash or a hang.
TEST(ConfigTest, ATableFromAFileThatPlayCannotTakeIsRefused) {
    // A case builds the whole text and not a json value, because some faults cannot be held in
    // one: a key given twice, a number beyond a double, a text that breaks off.
    struct Case {
        const char* what;
        std::function<std::string()> text;
        std::vector<std::string> says;  // every fault, in order
    };
    const json base = json::parse(content::ConfigTableJson());
    // Turns a change to the table into the text of the changed table. It works on a copy, so
    // `base` stays whole for the other cases.
    auto spoilt = [&](const std::function<void(json&)>& spoil) {
        json j = base;
        spoil(j);
        return j.dump();
    };
    const Case cases[] = {
        {"deep nesting in a value",
         [&] {
             std::string t = base.dump();
             // `"Range":` is 8 characters long, so the brackets go in right after the colon, 70000
             // levels deep where 16 are allowed. A reader that recursed once per level without a
             // limit could run out of stack here.
             return t.insert(t.find("\"Range\":") + 8,
                             std::string(70000, '[') + std::string(70000, ']') + ",");
         },
         {"Config: not readable JSON: nests deeper than 16 levels"}},
        {"a number beyond a double",
         [&] { return R"({"Range": [0, 1e400]})"; },
         {"Config: not readable JSON: 1e400 is outside the range of a number"}},
        {"a key twice, at the top and in a row",
         [&] {
             std::string t = base.dump();
             // Position 1 is just inside the opening brace, so this Range comes before the real
             // one. It goes in before the row is searched for, as it shifts everything behind it.
             t.insert(1, R"("Range": [0],)");
             // Rows dump their keys in order: the second "cashBonusRate" opens row 1.
             const size_t row1 = t.find("{\"cashBonusRate\"", t.find("{\"cashBonusRate\"") + 1);
             // One past the row's brace, in front of its first key, so the row's own minGoldBonus
             // becomes the second.
             return t.insert(row1 + 1, R"("minGoldBonus": 0,)");
         },
         {"Config: Range: appears twice",
          "Config: ExtraBonusConfigs[1].minGoldBonus: appears twice"}},
        {"a long text for a whole number",
         [&] { return spoilt([](json& j) { j["Range"][1] = std::string(100000, '7'); }); },
         {"Config: Range[1]: must be a whole number, not \"777"}},
        {"weights whose float sum overflows",
         [&] {
             return spoilt([](json& j) {
                 // Each weight fits a float, whose largest value is about 3.4e38, but two of them
                 // already make 4e38. A check of the single weights would let this row through.
                 for (const char* k : {"noRewardRate", "goldRewardRate", "cashRewardRate"})
                     j["JackpotConfigConfigs"][2][k] = 2e38;
             });
         },
         {"Config: JackpotConfigConfigs[2]: the rates noRewardRate + goldRewardRate + "
          "cashRewardRate sum beyond the largest float"}},
        {"a cash amount no icon carries",
         [&] { return spoilt([](json& j) { j["JackpotConfigConfigs"][1]["cashPool"][2] = 75; }); },
         {"Config: JackpotConfigConfigs[1].cashPool[2]: 75 is carried by no cash icon"}},
        // 25 is on the reels, but as cash: a gold win of 25 has no icon.
        {"a cash icon's amount in the gold pool",
         [&] { return spoilt([](json& j) { j["JackpotConfigConfigs"][4]["goldPool"][0] = 25; }); },
         {"Config: JackpotConfigConfigs[4].goldPool[0]: 25 is carried by no gold icon"}},
        // Every fault is listed; a field that could not be read is not blamed again for the
        // 0 that stands in for it, but the other rows are still checked.
        {"several faults",
         [&] {
             return spoilt([](json& j) {
                 // One line is expected for this, not a second one saying that 0 is below 1.
                 j["ExtraBonusConfigs"][0].erase("needTargetStep");
                 j["ExtraBonusConfigs"][3]["maxGoldBonus"] = 10;
                 // The misspelt name is added beside the right one, which is still there, so the
                 // row gives one line for the unknown field and none for a missing one. The same
                 // goes for rangeIndx below.
                 j["SpecialPropsConfigs"][1]["goldMultiple"] = json::array({2});
                 j["SpecialPropsConfigs"][2]["rangeIndx"] = 2;
                 j["JackpotConfigConfigs"][0]["cashPool"] = json::array();
             });
         },
         {"Config: ExtraBonusConfigs[0].needTargetStep: missing",
          "Config: SpecialPropsConfigs[1].goldMultiple: unknown field (did you mean goldMutiple?)",
          "Config: SpecialPropsConfigs[2].rangeIndx: unknown field (did you mean rangeIndex?)",
          "Config: ExtraBonusConfigs[3].maxGoldBonus: 10 is below minGoldBonus 50",
          "Config: JackpotConfigConfigs[0].cashPool: the list is empty"}},
        {"a field like none",
         [&] { return spoilt([](json& j) { j["Colour"] = 1; }); },
         {"Config: Colour: unknown field"}},
        // An error is one line whatever the file's line breaks.
        {"a line break in a field's name",
         [&] { return spoilt([](json& j) { j["Col\nour"] = 1; }); },
         {"Config: Col\\nour: unknown field"}},
        {"a line break where the text ends",
         [&] { return std::string("{\"Range\": [0,\n\n"); },
         {"Config: not readable JSON: "}},
    };
    testsupport::TempDir dir;
    // One path serves all cases; each writes its own text there before loading.
    const std::string file = (dir.Path() / "table.json").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteText(file, c.text());
        std::string error;
        EXPECT_EQ(content::LoadConfigFile(file, &error), nullptr);
        std::vector<std::string> lines;
        std::istringstream in(error);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // One line per fault, no more and no fewer. This is also what catches a line break from a
        // field's name that got into the message unescaped: it would make two lines of one. The
        // printed error is cut to 2000 characters, as some of the inputs are very long.
        ASSERT_EQ(lines.size(), c.says.size()) << error.substr(0, 2000);
        for (const std::string& line : lines) {
            // The 100000 digits of one case must be shortened in the message. The file's path is
            // part of the line and counts towards the 400.
            EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
            // Every line has to name the file by itself, not just the first, so that each can be
            // read alone.
            EXPECT_EQ(line.rfind(file + ": Config: ", 0), 0u) << line.substr(0, 400);
        }
        for (const std::string& says : c.says)
            EXPECT_NE(error.find(file + ": " + says), std::string::npos) << error.substr(0, 2000);
    }
}

// What may stand at the table's path is read with the data folder's guards.
TEST(ConfigTest, ATablePathThatIsNoSmallFileIsRefusedWithoutBlocking) {
    testsupport::TempDir dir;
    std::string error;
    // A path with nothing at it is an ordinary refusal with a message, not an exception.
    EXPECT_EQ(content::LoadConfigFile((dir.Path() / "none.json").string(), &error), nullptr);
    EXPECT_NE(error.find("none.json: cannot be read"), std::string::npos) << error;
    int n = 0;
    // Each kind of special file brings the function that makes it and the words its refusal must
    // contain. There is no timer here: a load that blocked on one would show as a test that never
    // ends.
    for (const testsupport::Special& s : testsupport::SpecialFiles()) {
        SCOPED_TRACE(s.name);
        // The files made earlier stay in the folder, so each one gets a number of its own:
        // special0, special1 and so on.
        const auto path = dir.Path() / ("special" + std::to_string(n++));
        s.make(path);
        EXPECT_EQ(content::LoadConfigFile(path.string(), &error), nullptr);
        EXPECT_NE(error.find(s.reason), std::string::npos) << error;
    }
}

}  // namespace
