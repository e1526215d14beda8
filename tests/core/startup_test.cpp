/*
 * Starts the game's scene through CoreFixture and checks what start-up leaves behind: the
 * components it wired, the board it laid out from the saved record, and the log. Most tests write
 * a record first, then call Build, because the save is read while the scene is created. Later
 * tests send pause and quit to the scene and read the file back to see what was written. The last
 * ones take away something the game needs and expect it to stay unstarted and to write no save.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "content/core_resources.h"
#include "core/config.h"
#include "core/save_file.h"
#include "core/save_manager.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/rigid_body.h"
#include "engine/time.h"
#include "fx/audio_manager.h"
#include "panels/panel_manager.h"
#include "shared/tile_kind.h"
#include "tests/core/core_fixture.h"

namespace coretest {
namespace {

using StartupTest = CoreFixture;

// Takes pools of any container type; slots that are still null count as inactive.
int ActiveCount(const auto& pool) {
    return int(std::count_if(pool.begin(), pool.end(),
                             [](eng::GameObject* go) { return go && go->activeSelf(); }));
}

TEST_F(StartupTest, CreationRunsItsStepsAndTheFirstFrameDealsTheBoard) {
    // No frames yet, so the checks up to Frames(1) see the state that creation alone produces.
    Build(0);
    ASSERT_NE(main, nullptr);
    // Later lines go through gm and main, so a mismatch here has to end the test instead of
    // crashing it.
    ASSERT_EQ(gm, main->GetComponent<GameManager>());
    EXPECT_EQ(gm->dice_Rig, gm->dice_Trans->gameObject()->GetComponent<eng::RigidBody>());
    EXPECT_NE(gm->dice_Rig, nullptr);
    EXPECT_TRUE(gm->Ready());
    EXPECT_EQ(eng::Time::timeScale(), 2.0f);
    EXPECT_EQ(eng::Time::targetFrameRate(), 60);
    EXPECT_EQ(gm->save, main->GetComponent<SaveManager>());
    EXPECT_EQ(gm->audio, AudioManager::Instance);
    EXPECT_NE(gm->player_Animator, nullptr);
    // A new record takes its countdown from the table, reached through Instance.
    ASSERT_NE(gm->config, nullptr);
    // The expected value is read from the table itself, so retuning the table does not break this
    // test.
    EXPECT_EQ(Record().stepToGetExtraBonus, gm->config->ExtraBonusConfigs[0].needTargetStep);
    EXPECT_EQ(Record().gameTimes, 1);
    EXPECT_EQ(Record().energy, 50);
    EXPECT_EQ(Stack(), std::vector<std::string>{"Panel_Loading"});
    // The game panel already exists, though the stack above holds just the loading panel.
    EXPECT_NE(PanelManager::Instance->GetPanel(PanelType::Game), nullptr);
    EXPECT_EQ(gm->go_golds[0], nullptr);  // the pools wait for the first frame

    Frames(1);
    EXPECT_EQ(gm->player_Trans->localScale(), GameManager::player_OriginScale);
    EXPECT_EQ(gm->player_Trans->position(), GameManager::player_StartPos);
    EXPECT_EQ(gm->player_Trans->rotation(), GameManager::player_RightRotation);
    EXPECT_EQ(gm->dice_Trans->position(), GameManager::dice_StartPos);
    EXPECT_EQ(gm->dice_Trans->rotation(), GameManager::dice_StartRotation);
    // Compares addresses, not contents: the manager works on the record's own lists and not on
    // copies, so those lists must stay where they are while it runs.
    EXPECT_EQ(gm->brick_reward, &Record().brickReward);
    EXPECT_EQ(gm->brick_reward_get, &Record().brickRewardGet);
    for (auto* go : gm->go_golds)
        ASSERT_TRUE(go && go->transform()->parent() == gm->specialBrickParent);
    // A first start deals a layout: every prop shown stands on a dealt tile.
    EXPECT_FALSE(gm->brick_rewardGo_Dic.empty());
    // A prop that is active without an entry, or an entry without its prop, would upset this
    // balance.
    EXPECT_EQ(ActiveCount(gm->go_golds) + ActiveCount(gm->go_cashs) + ActiveCount(gm->go_jackpots),
              int(gm->brick_rewardGo_Dic.size()));
    EXPECT_EQ(gm->img_Scene->sprite->path(), "Scenes/newscene/Scene0");
    EXPECT_EQ(gm->img_Scenea->sprite->path(), "Scenes/newscene/Scene0a");
    EXPECT_EQ(gm->gameObject()->name(), "GameManager");
    // A normal first start logs nothing at all, not even a notice.
    EXPECT_EQ(TakeLog(), std::vector<std::string>{});
}

TEST_F(StartupTest, TheSceneTilesLieWhereThePlacementWalkPutsThePawn) {
    // Step 0, c0 and c0 + 1 carry the facing rules; every tile checks the grid.
    struct Case {
        int32_t step;
        eng::Quat facing;
    };
    // The corners are 4, 11, 18 and 25, and the turn comes one tile past the corner: step 4 still
    // faces right, 5 faces up, 12 left, 19 down, and 26 right again.
    const Case facings[] = {
        {0, GameManager::player_RightRotation}, {4, GameManager::player_RightRotation},
        {5, GameManager::player_UpRotation},    {12, GameManager::player_LeftRotation},
        {19, GameManager::player_DownRotation}, {26, GameManager::player_RightRotation}};
    for (int32_t step = 0; step < PlayerInfo::kTileCount; ++step) {
        // The pawn's place is worked out at start-up from the saved step, so each step needs its
        // own record and its own scene.
        PlayerInfo record = FreshRecord();
        record.step = step;
        SaveRecord(record);
        Build(1);
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(gm->cornor_index, (std::vector<int32_t>{4, 11, 18, 25}));
        eng::Vec3 pawn = gm->player_Trans->position();
        eng::Vec3 tile = gm->Go_bricks[size_t(step)]->transform()->position();
        // The walk and the tile positions are computed separately in floats, hence the tolerance.
        // Height is left out here because the pawn keeps its own, checked below.
        EXPECT_NEAR(pawn.x, tile.x, 1e-4);
        EXPECT_NEAR(pawn.z, tile.z, 1e-4);
        EXPECT_EQ(pawn.y, GameManager::player_StartPos.y);
        for (const Case& c : facings) {
            if (c.step == step) {
                EXPECT_EQ(gm->player_Trans->rotation(), c.facing);
            }
        }
        if (step == 5) {
            // Fixed offsets from the start, so a walk and a tile layout that are wrong in the same
            // way cannot agree unnoticed: at step 5 the pawn has moved by 4 in z and by -0.95646
            // in x.
            EXPECT_NEAR(pawn.x, GameManager::player_StartPos.x - 0.95646f, 1e-5);
            EXPECT_NEAR(pawn.z, GameManager::player_StartPos.z + 4, 1e-5);
        }
        // The old scene has to go before the next Build, which sets the shared Instance anew.
        scene.reset();
        EXPECT_EQ(GameManager::Instance, nullptr);  // nothing dangles after a teardown
    }
}

TEST_F(StartupTest, RestoredLayoutKeepsACollectedGoldTileWithoutItsProp) {
    PlayerInfo record = FreshRecord();
    record.brickReward[3] = TileKind::Gold;
    // Gold like tile 5 but already collected; the two tiles are compared below.
    record.brickRewardGet[3] = true;
    record.brickReward[5] = TileKind::Gold;
    record.brickReward[9] = TileKind::Cash;
    record.brickReward[12] = TileKind::Jackpot;
    record.sceneIndex = 3;
    SaveRecord(record);
    Build(1);

    auto material = [&](int t) {
        return gm->Go_bricks[size_t(t)]->GetComponent<eng::MeshRenderer>()->material();
    };
    // The material follows the kind alone, so the collected tile 3 looks the same as tile 5. Index
    // 3 is gold, 2 cash, 1 jackpot and 0 a plain tile.
    EXPECT_EQ(material(3), gm->Mat_bricks[3]);
    EXPECT_EQ(material(5), gm->Mat_bricks[3]);
    EXPECT_EQ(material(9), gm->Mat_bricks[2]);
    EXPECT_EQ(material(12), gm->Mat_bricks[1]);
    EXPECT_EQ(material(4), gm->Mat_bricks[0]);
    // Tile 3 is absent: a collected tile gets neither an entry here nor a prop.
    EXPECT_EQ(gm->brick_reward_Dic, (std::map<int, int>{{5, 3}, {9, 2}, {12, 1}}));
    ASSERT_EQ(gm->brick_rewardGo_Dic.count(5), 1u);
    // Props are handed out from the front of the pool. Tile 3 used none up, so tile 5 gets slot 0
    // and the index then stands at 1.
    EXPECT_EQ(gm->brick_rewardGo_Dic[5], gm->go_golds[0]);
    EXPECT_EQ(gm->go_golds[0]->transform()->position(), gm->Go_bricks[5]->transform()->position());
    EXPECT_EQ(ActiveCount(gm->go_golds), 1);
    EXPECT_EQ(ActiveCount(gm->go_cashs), 1);
    EXPECT_EQ(ActiveCount(gm->go_jackpots), 1);
    EXPECT_EQ(gm->goldgoIndex, 1);
    EXPECT_TRUE(Record().brickRewardGet[3]);
    EXPECT_EQ(gm->img_Scene->sprite->path(), "Scenes/newscene/Scene3");
    EXPECT_EQ(gm->img_Scenea->sprite->path(), "Scenes/newscene/Scene3a");
}

TEST_F(StartupTest, AFullPoolIsLoggedBeforeTheCollectedTest) {
    PlayerInfo record = FreshRecord();
    for (int t = 1; t <= 9; ++t)
        record.brickReward[size_t(t)] = TileKind::Gold;
    record.brickRewardGet[9] = true;  // the ninth is collected, and still over the pool
    // Three cash tiles for two props: the one on tile 12 finds the pool used up and is left out of
    // the map.
    record.brickReward[10] = record.brickReward[11] = record.brickReward[12] = TileKind::Cash;
    record.brickReward[20] = 7;  // not a kind: no material, no prop
    SaveRecord(record);
    Build(1);
    // Tiles 1 to 8 take all eight gold props, so tile 9 logs the message. If the collected flag
    // were tested first, tile 9 would be skipped silently and the count would be 0.
    EXPECT_EQ(CountLog("error: golds is more than max"), 1);
    EXPECT_EQ(CountLog("error: cashs is more than max"), 1);
    EXPECT_EQ(CountLog("error: jackpots is more than max"), 0);
    EXPECT_EQ(ActiveCount(gm->go_golds), 8);
    EXPECT_EQ(gm->brick_reward_Dic.count(9), 0u);
    EXPECT_EQ(gm->brick_reward_Dic.count(12), 0u);
    EXPECT_EQ(gm->brick_reward_Dic.count(20), 0u);
}

TEST_F(StartupTest, PauseAndQuitSaveTheLiveStep) {
    PlayerInfo record = FreshRecord();
    record.step = 2;
    SaveRecord(record);
    Build(1);
    // Reads the file anew at each call, so it shows what is on disk and not what the game holds in
    // memory.
    auto saved = [&] { return SaveFile::Load(SavePath(), FreshRecord(), clock.Now()); };

    // Changes the manager's step and not the record's; saving has to carry it over, or the file
    // would still say 2.
    gm->currentStep = 9;
    // With the old file gone, its presence after a broadcast proves that this broadcast wrote it.
    std::filesystem::remove(SavePath());
    scene->BroadcastPause(false);  // a resume writes nothing
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    scene->BroadcastPause(true);
    SaveFile::Loaded loaded = saved();
    ASSERT_EQ(loaded.outcome, SaveFile::Outcome::Record);
    EXPECT_EQ(loaded.record.step, 9);
    EXPECT_EQ(loaded.record.gameTimes, 1);
    EXPECT_EQ(gm->GetStep(), 9);

    gm->currentStep = 13;
    // Changed in the record directly, to show that quitting saves the rest of the record along
    // with the step.
    Record().gold = 77;
    scene->BroadcastQuit();
    loaded = saved();
    EXPECT_EQ(loaded.record.step, 13);
    EXPECT_EQ(loaded.record.gold, 77);
}

TEST_F(StartupTest, AFailedSaveIsLoggedAndTriedAgainAtTheNextPause) {
    Build(1);
    // Removes the whole folder, so even a temporary file cannot be created.
    std::filesystem::remove_all(dir_);  // nowhere to write
    scene->BroadcastPause(true);
    auto log = TakeLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("error:", 0) == 0; }));
    std::filesystem::create_directories(dir_);
    // A new step between the two pauses: the second save must hold the present state, not the one
    // that failed to reach the disk.
    gm->currentStep = 6;
    scene->BroadcastPause(true);
    SaveFile::Loaded loaded = SaveFile::Load(SavePath(), FreshRecord(), clock.Now());
    ASSERT_EQ(loaded.outcome, SaveFile::Outcome::Record);
    EXPECT_EQ(loaded.record.step, 6);
}

TEST_F(StartupTest, TheStartRemovesTemporariesOfInterruptedSavesOnly) {
    PlayerInfo saved = FreshRecord();
    saved.gold = 77;
    SaveRecord(saved);
    // These have the save's own name, ".tmp-" and six characters, and must be removed.
    const std::vector<std::string> leftovers = {"data.tmp-Ab12Cd", "data.tmp-zzzzzz"};
    // Near misses that must stay: a suffix of five characters, another file's name, and no suffix
    // at all.
    const std::vector<std::string> others = {"data.tmp-short", "notes.tmp-abcdef", "data.tmp"};
    for (const auto& name : leftovers)
        std::ofstream(dir_ / name) << "half a save";
    for (const auto& name : others)
        std::ofstream(dir_ / name) << "not ours";
    Build(1);
    // The cleanup must not cost the real save: the gold of 77 is still loaded.
    EXPECT_EQ(Record().gold, 77);
    for (const auto& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(dir_ / name)) << name;
    for (const auto& name : others)
        EXPECT_TRUE(std::filesystem::exists(dir_ / name)) << name;
}

TEST_F(StartupTest, WithoutATuningTableTheGameDoesNotStart) {
    eng::Resources::Clear();
    content::RegisterCore();
    // Comes after RegisterCore so that it takes the place of the real table; the entry exists but
    // yields null.
    eng::Resources::Register("Config", [] { return std::shared_ptr<eng::Resource>(); });
    Build(3);
    // The manager is still there to report the fault, but no main object comes out of the start.
    EXPECT_EQ(main, nullptr);
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->Ready());
    EXPECT_EQ(CountLog("error: GameManager: the tuning table \"Config\" did not load; the game "
                       "cannot start"),
              1);
    EXPECT_TRUE(PanelManager::Instance->PanelStack.empty());
    // A game that did not start has no progress to keep, so neither event may create a file.
    scene->BroadcastPause(true);
    scene->BroadcastQuit();
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

// A service the rules need is checked once, at start-up: without it the game does not start
// (no fallback, no crash later in a roll).
TEST_F(StartupTest, WithoutTheClockOrTheRandomSourceTheGameDoesNotStart) {
    for (bool clockMissing : {true, false}) {
        // One service is missing per pass and the other present, so either gap alone must stop the
        // start.
        withClock = !clockMissing;
        withRandom = clockMissing;
        Build(3);
        ASSERT_NE(gm, nullptr);
        EXPECT_FALSE(gm->Ready()) << clockMissing;
        EXPECT_EQ(CountLog("error: GameManager: the scene has no clock or random source; the "
                           "game cannot start"),
                  1)
            << clockMissing;
        // Otherwise the first pass's message would be counted again in the second, giving 2.
        log_.clear();
        EXPECT_TRUE(PanelManager::Instance->PanelStack.empty());
        scene->BroadcastQuit();
        EXPECT_FALSE(std::filesystem::exists(SavePath()));
    }
}

}  // namespace
}  // namespace coretest
