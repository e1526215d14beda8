// A readable save file whose values the game cannot use: each is put back in range once at
// start-up with one error line naming it, and the game then plays normally.
#include <climits>
#include <functional>

#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

const std::vector<std::pair<int, Kind>> kFarSpecials = {
    {20, kGold}, {21, kGold}, {22, kGold}, {23, kGold}, {24, kGold}, {25, kCash}, {26, kJackpot}};

struct Case {
    const char* member;
    std::function<void(PlayerInfo&)> damage;
    std::function<int32_t(const PlayerInfo&)> read;
    int32_t expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.member;
}

int32_t Step(const PlayerInfo& p) {
    return p.step;
}
int32_t Energy(const PlayerInfo& p) {
    return p.energy;
}

const Case kCases[] = {
    // Placing the pawn on tile 2147483647 never ended.
    {"step", [](PlayerInfo& p) { p.step = INT_MAX; }, Step, 0},
    // Past the board every roll cost energy and did nothing.
    {"step", [](PlayerInfo& p) { p.step = 28; }, Step, 0},
    {"step", [](PlayerInfo& p) { p.step = -4; }, Step, 0},
    {"energy", [](PlayerInfo& p) { p.energy = -100; }, Energy, 0},
    {"energy", [](PlayerInfo& p) { p.energy = 900; }, Energy, 50},
    {"gold", [](PlayerInfo& p) { p.gold = -7; }, [](const PlayerInfo& p) { return p.gold; }, 0},
    {"sceneIndex", [](PlayerInfo& p) { p.sceneIndex = 4; },
     [](const PlayerInfo& p) { return p.sceneIndex; }, 0},
    {"nextsigninDay", [](PlayerInfo& p) { p.nextsigninDay = 70; },
     [](const PlayerInfo& p) { return p.nextsigninDay; }, 7},
    {"brickReward", [](PlayerInfo& p) { p.brickReward[22] = -1; },
     [](const PlayerInfo& p) { return p.brickReward[22]; }, kPlain},
};

class DamagedRecord : public E2eFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(DamagedRecord, IsCorrectedAtStartAndRollsWork) {
    const Case& c = GetParam();
    PlayerInfo p = Veteran("2026-03-10T12:00:00", kFarSpecials);
    c.damage(p);
    WriteSave(p);
    Start();
    FinishLoading();
    EXPECT_EQ(c.read(record()), c.expected);
    Strings errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(std::string(": ") + c.member + " "), std::string::npos) << errors[0];
    EXPECT_EQ(gm().currentStep, record().step);
    if (record().energy > 0) {
        // The pawn moves on from where it stands, for one point of energy.
        const int32_t energy = record().energy;
        Settle();
        ASSERT_TRUE(Player().RollOnce()) << Player().Why();
        EXPECT_GT(gm().currentStep, 0);
        EXPECT_EQ(record().energy, energy - 1);
        EXPECT_EQ(Errors().size(), 1u) << ::testing::PrintToString(Errors());
    }
}

INSTANTIATE_TEST_SUITE_P(Members, DamagedRecord, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.member) + "_" +
                                    std::to_string(info.index);
                         });

class LongTileArray : public E2eFixture {};

TEST_F(LongTileArray, EntriesPastTheBoardAreNoLayout) {
    // A longer tile array whose only special entries lie past tile 27: a new deal, not a lap
    // on an empty board.
    PlayerInfo p = Veteran("2026-03-10T12:00:00", {});
    p.brickReward.resize(30, kPlain);
    p.brickRewardGet.resize(30, false);
    p.brickReward[28] = kGold;
    p.brickReward[29] = kJackpot;
    WriteSave(p);
    Start();
    FinishLoading();
    int special = 0;
    for (int t = 1; t < PlayerInfo::kTileCount; ++t)
        special += record().brickReward[size_t(t)] != kPlain;
    EXPECT_GE(special, 7);
    EXPECT_EQ(gm().brick_reward_Dic.size(), size_t(special));
}

}  // namespace
}  // namespace e2e
