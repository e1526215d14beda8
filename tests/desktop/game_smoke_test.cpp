// The real game in the window backend: through loading to the HUD, drawn and on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/backend_sdl.h"
#include "app/driver/driver.h"
#include "app/game_runner.h"
#include "core/player_info.h"
#include "core/save_file.h"
#include "engine/ui.h"
#include "panels/panel_base.h"
#include "panels/panel_game.h"
#include "panels/panel_manager.h"
#include "panels/panel_reward.h"
#include "platform/pure/image_io.h"
#include "platform/pure/letterbox.h"
#include "tests/desktop/desktop_env.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(GameSmoke, LoadsToTheHud) {
    desktop_test::UseHeadlessDevices();
    // A folder of its own: ctest runs this under Xvfb and offscreen at the same time, and
    // one game per folder is the rule.
    testsupport::TempDir tmp;
    const std::filesystem::path data = tmp.Path() / "game";
    app::AppOptions options;
    options.backend = "sdl";
    options.dataDir = data.string();
    app::GameRunner runner(options);
    auto backend = std::make_unique<app::BackendSdl>();
    app::BackendSdl* sdl = backend.get();
    std::string error;
    if (!runner.Init(std::move(backend), &error)) GTEST_SKIP() << error;
    for (int i = 0; i < 600 && !runner.Quitting(); ++i)
        runner.Frame();
    std::string file = std::string(PAWNROLL_BINARY_DIR) + "/desktop_game.png";
    ASSERT_TRUE(sdl->WriteScreenshot(file));
    const plat::DrawList& list = sdl->drawList();
    ASSERT_TRUE(list.hasCamera);
    EXPECT_GE(list.meshes.size(), 28u);  // the board's tiles at least
    auto drawn = [](const std::vector<plat::UiItem>& items, const std::string& tail) {
        for (const plat::UiItem& q : items)
            if (q.sprite.size() >= tail.size() &&
                q.sprite.compare(q.sprite.size() - tail.size(), tail.size(), tail) == 0)
                return &q;
        return static_cast<const plat::UiItem*>(nullptr);
    };
    EXPECT_TRUE(drawn(list.background, "Scenes/newscene/Scene0.png"));
    // A first run shows the HUD with the first-login gift over it.
    const plat::UiItem* roll = drawn(list.ui, "GamePanel/btn_roll.png");
    ASSERT_TRUE(roll);
    EXPECT_TRUE(drawn(list.ui, "RewardPanel/gift.png"));
    plat::ImageRgba img;
    ASSERT_TRUE(plat::LoadImageFile(file, img));
    // The roll button's orange face shows through whatever dims the board: sampled on the
    // face left of the die picture.
    plat::Vec2 w =
        plat::Letterbox::Fit(img.width, img.height, 1080, 1920)
            .CanvasToWindow({roll->x0 + (roll->x1 - roll->x0) * 0.15f, (roll->y0 + roll->y1) / 2});
    const uint8_t* p =
        &img.pixels[(static_cast<size_t>(w.y) * img.width + static_cast<size_t>(w.x)) * 4];
    EXPECT_GT(p[0], p[2] * 1.5 + 10);
    EXPECT_GT(p[0], p[1]);
    runner.Quit();
}

// One roll in the window: a saved board whose six tiles ahead are all gold, so any value
// lands on gold and the reward panel must come up over the board.
TEST(GameSmoke, ARollLandsOnGoldAndTheRewardPanelShows) {
    desktop_test::UseHeadlessDevices();
    testsupport::TempDir tmp;
    const std::filesystem::path data = tmp.Path() / "game";
    std::filesystem::create_directories(data);
    PlayerInfo saved = PlayerInfo::NewRecord(*plat::DateTime::Parse("2026-12-22T10:00:00"), 10);
    saved.firstLogin = false;
    for (int t = 1; t <= 6; ++t)
        saved.brickReward[t] = 3;
    ASSERT_FALSE(SaveFile::SaveAtomic(data / "data", saved));

    app::AppOptions options;
    options.backend = "sdl";
    options.dataDir = data.string();
    app::GameRunner runner(options);
    auto backend = std::make_unique<app::BackendSdl>();
    app::BackendSdl* sdl = backend.get();
    std::string error;
    if (!runner.Init(std::move(backend), &error)) GTEST_SKIP() << error;
    app::Driver driver(runner);
    auto top = [] {
        auto& stack = PanelManager::Instance->PanelStack;
        return stack.empty() ? nullptr : stack.back();
    };
    // Through loading to the HUD, with nothing over it on a returning player's start.
    for (int i = 0; i < 900 && !dynamic_cast<Panel_Game*>(top()); ++i)
        runner.Frame();
    ASSERT_NE(top(), nullptr);
    std::string tapped = driver.Handle(R"({"cmd":"tap","path":"btn_Roll"})");
    ASSERT_NE(tapped.find("\"ok\":true"), std::string::npos) << tapped;
    for (int i = 0; i < 1200 && !dynamic_cast<Panel_Reward*>(top()); ++i)
        runner.Frame();
    ASSERT_NE(dynamic_cast<Panel_Reward*>(top()), nullptr) << "no reward panel after the roll";
    for (int i = 0; i < 30; ++i)
        runner.Frame();  // let it fade in

    std::string file = std::string(PAWNROLL_BINARY_DIR) + "/desktop_roll.png";
    ASSERT_TRUE(sdl->WriteScreenshot(file));
    bool rewardDrawn = false;
    for (const plat::UiItem& q : sdl->drawList().ui)
        rewardDrawn = rewardDrawn || q.sprite.find("RewardPanel/") != std::string::npos;
    EXPECT_TRUE(rewardDrawn);
    plat::ImageRgba img;
    ASSERT_TRUE(plat::LoadImageFile(file, img));
    // Not a blank frame: the picture has many colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < img.pixels.size() && colours.size() < 64; i += 4 * 97)
        colours.insert(img.pixels[i] << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]);
    EXPECT_GE(colours.size(), 64u);
    runner.Quit();
}

}  // namespace
