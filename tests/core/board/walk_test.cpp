// The pawn's walk: hops, corners, collecting on the last tile, the landing and the lap end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "core/config.h"
#include "engine/time.h"
#include "shared/tile_kind.h"
#include "tests/core/board/board_fixture.h"

namespace boardtest {
namespace {

// The top of a hop is measured from the pawn's resting height, so one value serves for hops from
// every tile.
constexpr float kApex = GameManager::player_StartPos.y + GameManager::Y_Max;

using WalkTest = BoardFixture;

TEST_F(WalkTest, ThreeHopsFromTheStartRiseToTheApexAndEndOnTileThree) {
    // The gold stands on tile 10, out of this walk's way: tile 3 is plain, and a plain landing
    // hands the roll back at the end.
    Build(Record({{10, TileKind::Gold}}));
    eng::Transform* pawn = gm->player_Trans;
    const eng::Vec3 start = pawn->position();
    const eng::Quat facing = pawn->rotation();
    // Sounds are compared as differences from these counts, so whatever played before the walk
    // does not matter.
    const int soundsBefore = Sounds("Jump");
    const int landingsBefore = Sounds("Land");

    auto walk = Walk(3);
    // No frame has run yet: starting the walk has to set the flag at once.
    EXPECT_TRUE(gm->player_Animator->GetBool("Jump"));
    // Heights per frame; a hop's top is where the pawn stops rising.
    std::vector<float> peaks;
    float last = pawn->position().y;
    bool rising = true;
    FramesWhile([&] {
        float y = pawn->position().y;
        // A peak is noted in the first frame that falls after a rise. Heights of 1.0, 1.2, 1.1
        // note 1.2, and further falling frames note nothing until the pawn has risen again, so
        // three hops give three peaks.
        if (rising && y < last) peaks.push_back(last);
        rising = y >= last;
        last = y;
        EXPECT_EQ(pawn->position().x, start.x) << "a +z hop moved in x";
        // The landing chime only once the pawn is down on the last tile.
        if (Sounds("Land") > landingsBefore) {
            EXPECT_EQ(gm->currentStep, 3) << "chimed early";
        }
        return Running(walk);
    });

    EXPECT_EQ(Sounds("Jump") - soundsBefore, 3);
    EXPECT_EQ(Sounds("Land") - landingsBefore, 1);
    ASSERT_EQ(peaks.size(), 3u);
    for (float peak : peaks)
        EXPECT_NEAR(peak, kApex, 0.02f);
    EXPECT_EQ(gm->currentStep, 3);
    // Tiles 0 to 3 are left along the same side, so the pawn has no reason to turn.
    EXPECT_EQ(pawn->rotation(), facing);
    // Each landing stops short of its point, and the next hop starts from there.
    const eng::Vec3 tile3 = gm->Go_bricks[3]->transform()->position();
    // The walk does not snap the pawn to the tile. Each hop may miss by up to 0.02 and the next
    // one carries that on, hence 3 * 0.02 for three hops, and a distance above 0.
    const float miss = eng::Vec3::Distance(pawn->position(), tile3);
    EXPECT_GT(miss, 0.0f);
    EXPECT_LT(miss, 3 * 0.02f);
    // Height has the tolerance of a single hop, since its misses do not add up as those along the
    // side do.
    EXPECT_NEAR(pawn->position().y, GameManager::player_StartPos.y, 0.02f);
    EXPECT_FALSE(gm->player_Animator->GetBool("Jump"));
    EXPECT_TRUE(gm->canRollDice);
}

TEST_F(WalkTest, HeightsComeFromTheRestingHeightNotFromWhereTheHopBegan) {
    Build();
    eng::Transform* pawn = gm->player_Trans;
    // The pawn starts 0.3 too high. If a hop added its arc to the height it began at, the peak
    // would be kApex + 0.3 and the landing 0.3 too high as well; both checks below would fail.
    pawn->SetPosition(pawn->position() + eng::Vec3{0, 0.3f, 0});
    auto walk = Walk(1);
    float peak = pawn->position().y;
    FramesWhile([&] {
        peak = std::max(peak, pawn->position().y);
        return Running(walk);
    });
    EXPECT_NEAR(peak, kApex, 0.02f);
    EXPECT_NEAR(pawn->position().y, GameManager::player_StartPos.y, 0.02f);
}

// One hop from tile `from`: the rotation the pawn has during it, and how far it moves in x and z.
// One of the two distances is 0, as a hop follows one side of the board.
struct CornerCase {
    int from;
    eng::Quat facing;
    float dx, dz;
};

class CornerTest : public BoardFixture, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(CornerTest, LeavingATileTurnsAtTheHopsStartAndMovesAlongItsSide) {
    const CornerCase c = GetParam();
    // Tile 27 lies beyond the farthest landing of the cases, 25 + 1 = 26, so no hop here lands on
    // a prize.
    PlayerInfo record = Record({{27, TileKind::Gold}});
    record.step = c.from;
    Build(record);
    eng::Transform* pawn = gm->player_Trans;
    // The move is measured from where the pawn was really placed, so an error in the placing does
    // not count against the hop.
    const eng::Vec3 o = pawn->position();
    auto walk = Walk(1);
    EXPECT_EQ(pawn->rotation(), c.facing) << "facing not set at the start of the hop";
    FramesWhile([&] { return Running(walk); });
    // The rotation must also hold at the landing. The case from 3 ends on corner 4 still facing
    // right; the turn up belongs to the next hop, which is the case from 4.
    EXPECT_EQ(pawn->rotation(), c.facing);
    const eng::Vec3 d = pawn->position() - o;
    EXPECT_NEAR(d.x, c.dx, 0.02f);
    EXPECT_NEAR(d.z, c.dz, 0.02f);
    EXPECT_EQ(gm->currentStep, c.from + 1);
}

// Corners of the main scene: 4, 11, 18, 25.
INSTANTIATE_TEST_SUITE_P(
    Board, CornerTest,
    ::testing::Values(CornerCase{4, GameManager::player_UpRotation, -GameManager::X_ps, 0},
                      CornerCase{7, GameManager::player_UpRotation, -GameManager::X_ps, 0},
                      CornerCase{11, GameManager::player_LeftRotation, 0, -1},
                      CornerCase{18, GameManager::player_DownRotation, GameManager::X_ps, 0},
                      CornerCase{25, GameManager::player_RightRotation, 0, 1},
                      CornerCase{3, GameManager::player_RightRotation, 0, 1}),
    [](const auto& info) { return "From" + std::to_string(info.param.from); });

// A saved step and the rotation the pawn must be given for it. That is the rotation of the hop
// onto the tile, not of the hop off it: a pawn restored on 18 faces left, and turns down when it
// leaves.
struct PlacedCase {
    int32_t step;
    eng::Quat facing;
};

class PlacedTest : public BoardFixture, public ::testing::WithParamInterface<PlacedCase> {};

TEST_P(PlacedTest, ARestoredPawnStandsOnItsTileFacingAlongItsSide) {
    const PlacedCase c = GetParam();
    PlayerInfo record = Record({});
    record.step = c.step;
    Build(record);
    const eng::Vec3 pawn = gm->player_Trans->position();
    const eng::Vec3 tile = gm->Go_bricks[size_t(c.step)]->transform()->position();
    // x and z may differ from the tile's by rounding, but the height has to be the resting height
    // exactly, not one taken from the tile.
    EXPECT_NEAR(pawn.x, tile.x, 1e-4f);
    EXPECT_NEAR(pawn.z, tile.z, 1e-4f);
    EXPECT_EQ(pawn.y, GameManager::player_StartPos.y);
    EXPECT_EQ(gm->player_Trans->rotation(), c.facing);
}

INSTANTIATE_TEST_SUITE_P(Board, PlacedTest,
                         ::testing::Values(PlacedCase{0, GameManager::player_RightRotation},
                                           PlacedCase{4, GameManager::player_RightRotation},
                                           PlacedCase{5, GameManager::player_UpRotation},
                                           PlacedCase{12, GameManager::player_LeftRotation},
                                           PlacedCase{18, GameManager::player_LeftRotation},
                                           PlacedCase{19, GameManager::player_DownRotation},
                                           PlacedCase{26, GameManager::player_RightRotation},
                                           PlacedCase{27, GameManager::player_RightRotation}),
                         [](const auto& info) { return "Step" + std::to_string(info.param.step); });

TEST_F(WalkTest, HoppingOverAGoldTileLeavesIt) {
    Build(Record({{1, TileKind::Gold}}));
    // The prop is fetched before the walk, so the check afterwards is on the same object even if
    // the dictionary has changed.
    eng::GameObject* prop = gm->brick_rewardGo_Dic.at(1);
    auto walk = Walk(2);
    FramesWhile([&] { return Running(walk); });
    EXPECT_TRUE(prop->activeSelf());
    // The taken mark has to stay clear too, or the tile would count as collected while its prop
    // still stands there.
    EXPECT_FALSE((*gm->brick_reward_get)[1]);
    EXPECT_EQ(gm->currentStep, 2);
    EXPECT_TRUE(gm->canRollDice);
}

// One landing on tile 2: what lies there and whether a bonus is due, then the panel, its delay,
// the roll guard and the reward type that must follow.
struct LandingCase {
    const char* name;
    int32_t kind;
    bool bonusDue;
    PanelType panel;   // shown after the landing; Game for none
    double delay;      // game seconds after the landing's pay-out
    bool canRollDice;  // after the walk
    RewardType pending;
};

class LandingTest : public BoardFixture, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingTest, TheLastTilePaysAsItsKindSays) {
    const LandingCase c = GetParam();
    PlayerInfo record = Record({{2, c.kind}, {20, TileKind::Gold}});
    Build(record);
    gm->canRollDice = false;  // as a roll leaves it
    gm->canGetExtraBonus = c.bonusDue;
    eng::Time::SetTimeScale(5);  // as the roll button sets it
    // A plain tile has no entry in the dictionary, so it is not looked up; the checks on the prop
    // are skipped for it.
    eng::GameObject* prop = c.kind == TileKind::Plain ? nullptr : gm->brick_rewardGo_Dic.at(2);

    eng::Transform* pawn = gm->player_Trans;
    auto walk = Walk(2);
    // Game times at which the pawn reached tile 2, the walk's routine ended and the panel
    // appeared; -1 means not yet. Each is set once, in the first frame that shows the event.
    double landedAt = -1, paidAt = -1, shownAt = -1;
    // The height the pawn had when the frame that took the prop began.
    float yWhenTaken = 0, yBefore = pawn->position().y;
    FramesWhile(
        [&] {
            // This has to come before yBefore is renewed. At this point yBefore still holds the
            // height seen at the end of the previous frame, which is where the pawn was when the
            // prop was taken.
            if (prop && !prop->activeSelf() && yWhenTaken == 0) yWhenTaken = yBefore;
            yBefore = pawn->position().y;
            if (landedAt < 0 && gm->currentStep == 2) landedAt = eng::Time::time();
            if (paidAt < 0 && !Running(walk)) paidAt = eng::Time::time();
            if (shownAt < 0 && c.panel != PanelType::Game && Shown(c.panel))
                shownAt = eng::Time::time();
            // Where no panel is expected, shownAt stays -1 and the loop runs its full 300 frames.
            // That gives a panel opened late the time to show up before it is checked to be
            // absent.
            return shownAt < 0 || Running(walk);
        },
        300);

    EXPECT_EQ(gm->currentStep, 2);
    EXPECT_EQ(gm->canRollDice, c.canRollDice);
    // PlainBonusDue is the case that starts with this set; its landing has to use the bonus up.
    EXPECT_FALSE(gm->canGetExtraBonus);
    if (c.pending == RewardType::ExtraBonusGold)  // either kind of extra bonus
        EXPECT_TRUE(gm->nextRewardType == RewardType::ExtraBonusGold ||
                    gm->nextRewardType == RewardType::ExtraBonusCash);
    else
        EXPECT_EQ(gm->nextRewardType, c.pending);
    if (prop) {
        EXPECT_FALSE(prop->activeSelf());
        // A prop is taken at the top of the last hop, not at the landing, so the height must be
        // close to kApex.
        EXPECT_NEAR(yWhenTaken, kApex, 0.02f) << "the prop went before the top of the hop";
        EXPECT_TRUE((*gm->brick_reward_get)[2]);
        EXPECT_EQ(gm->Mat_bricks[size_t(c.kind)],
                  gm->Go_bricks[2]->GetComponent<eng::MeshRenderer>()->material());
    }
    // The landing's short wait lasts one frame.
    const double frameGame = kFrame * 5;
    EXPECT_NEAR(paidAt - landedAt, frameGame, 1e-6);
    if (c.panel == PanelType::Game) {
        EXPECT_FALSE(Shown(PanelType::Reward));
        EXPECT_FALSE(Shown(PanelType::Jackpot));
        return;
    }
    ASSERT_GE(shownAt, 0) << "the panel never showed";
    // Shown in the first frame at which the delay has passed.
    EXPECT_GE(shownAt - paidAt, c.delay - 1e-6);
    EXPECT_LT(shownAt - paidAt, c.delay + frameGame);
    if (c.pending == RewardType::Gold || c.pending == RewardType::Cash) {
        const SpecialPropsConfig& row =
            gm->config->SpecialPropsConfigs[size_t(gm->GetConfigIndex())];
        // The multiplier must come from the list of the reward's own kind, in the row for the
        // player's present tier.
        const auto& list = c.pending == RewardType::Gold ? row.goldMutiple : row.cashMutiple;
        EXPECT_NE(std::find(list.begin(), list.end(), gm->nextRewardMutiple), list.end())
            << gm->nextRewardMutiple;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, LandingTest,
    ::testing::Values(
        LandingCase{"Plain", TileKind::Plain, false, PanelType::Game, 0, true, RewardType::Null},
        LandingCase{"PlainBonusDue", TileKind::Plain, true, PanelType::Reward, 0, false,
                    RewardType::ExtraBonusGold},
        LandingCase{"Jackpot", TileKind::Jackpot, false, PanelType::Jackpot, 0.6, false,
                    RewardType::Null},
        LandingCase{"Cash", TileKind::Cash, false, PanelType::Reward, 0.6, false, RewardType::Cash},
        LandingCase{"Gold", TileKind::Gold, false, PanelType::Reward, 0.6, false,
                    RewardType::Gold}),
    [](const auto& info) { return std::string(info.param.name); });

// What the saved record says before the lap, and whether the lap's end must then raise needRateUs.
struct LapCase {
    bool showExchange, hasRateUs;
    bool needRateUs;
};

class LapTest : public BoardFixture, public ::testing::WithParamInterface<LapCase> {};

TEST_P(LapTest, ReachingTheStartCompletesTheLap) {
    const LapCase c = GetParam();
    PlayerInfo record =
        Record({{26, TileKind::Gold}, {10, TileKind::Cash}, {12, TileKind::Jackpot}});
    // Three hops from 25 pass 26 and 27 and reach 28, which is tile 0 again. The gold on 26 is
    // hopped over, so it is still standing when the lap ends.
    record.step = 25;
    record.sceneIndex = 3;
    record.showExchange = c.showExchange;
    record.hasRateUs = c.hasRateUs;
    Build(record);
    // Cleared first, so that finding it set afterwards shows the lap's end gave the roll back.
    gm->canRollDice = false;
    eng::GameObject* oldGold = gm->brick_rewardGo_Dic.at(26);
    auto walk = Walk(3);
    FramesWhile([&] { return Running(walk); }, 300);

    EXPECT_EQ(gm->currentStep, 0);
    // Equality is exact here, unlike after a walk within the lap: the small misses of the hops
    // must not be carried into the next lap.
    EXPECT_EQ(gm->player_Trans->position(), GameManager::player_StartPos);
    EXPECT_EQ(gm->player_Trans->rotation(), GameManager::player_RightRotation);
    // The roll is free again although the reward panel is open, whereas a bonus due on a plain
    // tile keeps it locked.
    EXPECT_TRUE(gm->canRollDice);
    EXPECT_TRUE(Shown(PanelType::Reward));
    EXPECT_TRUE(gm->nextRewardType == RewardType::ExtraBonusGold ||
                gm->nextRewardType == RewardType::ExtraBonusCash);
    EXPECT_EQ(gm->Player().sceneIndex, 0);
    // A new layout: the hopped-over gold went with the old one unless dealt again.
    bool reused = false;
    // Props are pooled, so the new layout may use the very object that stood on 26. Its active
    // flag alone would not tell a leftover from a fresh deal.
    for (auto [t, p] : gm->brick_rewardGo_Dic)
        reused |= p == oldGold;
    EXPECT_EQ(oldGold->activeSelf(), reused);
    int active = 0;
    for (auto pool : {std::span<eng::GameObject* const>(gm->go_golds),
                      std::span<eng::GameObject* const>(gm->go_cashs),
                      std::span<eng::GameObject* const>(gm->go_jackpots)})
        for (eng::GameObject* p : pool)
            active += p->activeSelf();
    // As many props are active across the three pools as the new layout has entries, so none of
    // the three old ones is left standing without a tile.
    EXPECT_EQ(active, int(gm->brick_reward_Dic.size()));
    // The smallest deal is 5 gold, 1 cash and 1 jackpot, 7 in all. The old layout had 3, so this
    // also shows that a new one was dealt.
    EXPECT_GE(gm->brick_reward_Dic.size(), 7u);
    EXPECT_EQ(gm->needRateUs, c.needRateUs);
    // Asking for a rating is written to the player's record at once, so the case with showExchange
    // set ends with hasRateUs true though it began false.
    EXPECT_EQ(gm->Player().hasRateUs, c.hasRateUs || c.showExchange);
}

INSTANTIATE_TEST_SUITE_P(Board, LapTest,
                         // When a lap asks for a rating is the rule's table (landing_test.cpp);
                         // the scene shows both answers reaching GameManager's flag.
                         ::testing::Values(LapCase{false, false, false},
                                           LapCase{true, false, true}));

}  // namespace
}  // namespace boardtest
