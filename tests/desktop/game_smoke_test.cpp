// The real game in the window backend: through loading to the HUD, drawn and on screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/backend_sdl.h"
#include "app/game_runner.h"
#include "engine/ui.h"
#include "platform/image_io.h"
#include "platform/letterbox.h"
#include "tests/desktop/desktop_env.h"

namespace {

TEST(GameSmoke, LoadsToTheHud) {
    desktop_test::UseHeadlessDevices();
    std::string data = std::string(PAWNROLL_BINARY_DIR) + "/desktop_game_data";
    std::filesystem::remove_all(data);
    app::AppOptions options;
    options.backend = "sdl";
    options.dataDir = data;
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

}  // namespace
