// Pixel probes of the board as the window draws it, after a restart on each step: every tile
// shows its lit top, the pawn stands on its tile, and the board and its props sit inside the
// canvas between the HUD's counters and its bonus label.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/backend_sdl.h"
#include "app/game_runner.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/save_file.h"
#include "panels/panel_game.h"
#include "panels/panel_manager.h"
#include "platform/image_io.h"
#include "platform/letterbox.h"
#include "platform/view_matrix.h"
#include "tests/desktop/desktop_env.h"

namespace {

constexpr const char* kNow = "2026-12-24T10:00:00";

struct Shot {
    plat::DrawList list;
    plat::ImageRgba image;
};

// A returning player's restart on `step`, drawn once the HUD is up in a window of w x h.
// Each test has its own folder: ctest runs them side by side.
bool RestartAndShoot(const std::string& name, int step, int w, int h, int propTile, Shot& shot,
                     std::string* error) {
    std::filesystem::path data = std::string(PAWNROLL_BINARY_DIR) + "/board_look_" + name;
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    PlayerInfo saved = PlayerInfo::NewRecord(*plat::DateTime::Parse(kNow), 50);
    saved.firstLogin = false;
    saved.lastSigninDate = *plat::DateTime::Parse(kNow);
    saved.nextsigninDay = 1;
    std::fill(saved.brickReward.begin(), saved.brickReward.end(), 0);
    saved.brickReward[size_t(propTile)] = 3;
    saved.step = step;
    if (SaveFile::SaveAtomic(data / "data", saved)) {
        *error = "cannot write the save";
        return false;
    }
    app::AppOptions options;
    options.backend = "sdl";
    options.drive = true;
    options.clock = kNow;
    options.dataDir = data.string();
    app::GameRunner runner(options);
    app::BackendSdlOptions bo;
    bo.windowWidth = w;
    bo.windowHeight = h;
    bo.fixedFrames = true;
    auto backend = std::make_unique<app::BackendSdl>(bo);
    app::BackendSdl* sdl = backend.get();
    if (!runner.Init(std::move(backend), error)) return false;
    auto hudUp = [] {
        auto& stack = PanelManager::Instance->PanelStack;
        return GameManager::Instance->loadEnd && !stack.empty() &&
               dynamic_cast<Panel_Game*>(stack.back());
    };
    for (int i = 0; i < 900 && !hudUp(); ++i)
        runner.Frame();
    for (int i = 0; i < 30; ++i)
        runner.Frame();  // the HUD fades in
    std::string file = (data / "shot.png").string();
    bool ok = hudUp() && sdl->WriteScreenshot(file, error) && plat::LoadImageFile(file, shot.image);
    shot.list = sdl->drawList();
    runner.Quit();
    if (!ok && error->empty()) *error = "no HUD";
    return ok;
}

plat::Vec3 Apply(const float* m, plat::Vec3 p) {
    return plat::Mat4::From(m).TransformPoint(p);
}

// The picture's pixel at a world point, or false off the canvas.
bool PixelAt(const Shot& s, plat::Vec3 world, uint8_t rgb[3], plat::Vec2* canvasOut = nullptr) {
    plat::Vec3 c;
    if (!plat::ProjectToCanvas(s.list.camera, s.list.canvasWidth, s.list.canvasHeight, world, &c))
        return false;
    if (canvasOut) *canvasOut = {c.x, c.y};
    plat::Vec2 w =
        plat::Letterbox::Fit(s.image.width, s.image.height, s.list.canvasWidth, s.list.canvasHeight)
            .CanvasToWindow({c.x, c.y});
    int x = int(w.x), y = int(w.y);
    if (x < 0 || y < 0 || x >= s.image.width || y >= s.image.height) return false;
    const uint8_t* p = &s.image.pixels[(size_t(y) * s.image.width + size_t(x)) * 4];
    std::copy(p, p + 3, rgb);
    return true;
}

float Luma(const uint8_t rgb[3]) {
    return 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int LoopDistance(int a, int b) {
    int d = std::abs(a - b) % 28;
    return std::min(d, 28 - d);
}

TEST(BoardLook, EveryTileLitAndThePawnStandingAfterARestartOnEachStep) {
    desktop_test::UseHeadlessDevices();
    for (int step = 0; step < 28; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int propTile = step < 14 ? 20 : 6;
        Shot shot;
        std::string error;
        if (!RestartAndShoot("steps", step, 540, 960, propTile, shot, &error)) {
            if (step == 0) GTEST_SKIP() << error;
            FAIL() << error;
        }
        std::vector<const plat::MeshItem*> tiles;
        const plat::MeshItem* pawn = nullptr;
        for (const plat::MeshItem& m : shot.list.meshes) {
            if (m.mesh == "tile") tiles.push_back(&m);
            if (m.mesh == "pawn") pawn = &m;
        }
        ASSERT_EQ(tiles.size(), 28u);
        ASSERT_NE(pawn, nullptr);

        // The front of each tile's top, clear of the pawn and the prop, which stand on the
        // middle: a plain tile shows the plain material lit; none is darker than most are.
        std::vector<float> plain(28, -1);
        for (int t = 0; t < 28; ++t) {
            if (LoopDistance(t, step) <= 1 || LoopDistance(t, propTile) <= 1) continue;
            if (!EndsWith(tiles[size_t(t)]->texture, "Brick0.png")) continue;
            uint8_t rgb[3];
            ASSERT_TRUE(PixelAt(shot, Apply(tiles[size_t(t)]->world, {0.25f, 0, -0.38f}), rgb))
                << "tile " << t << " off the picture";
            plain[size_t(t)] = Luma(rgb);
        }
        std::vector<float> seen;
        for (float l : plain)
            if (l >= 0) seen.push_back(l);
        ASSERT_GE(seen.size(), 20u);
        std::nth_element(seen.begin(), seen.begin() + long(seen.size() / 2), seen.end());
        const float median = seen[seen.size() / 2];
        EXPECT_GT(median, 150) << "the plain tiles are not lit";
        for (int t = 0; t < 28; ++t) {
            if (plain[size_t(t)] >= 0) {
                EXPECT_GT(plain[size_t(t)], median * 0.8f) << "tile " << t << " is dark";
            }
        }

        // The pawn's head is drawn, above the top of its tile.
        uint8_t head[3], top[3];
        plat::Vec2 headAt, topAt;
        ASSERT_TRUE(PixelAt(shot, Apply(pawn->world, {0, 0.8f * 0.0085f, 0}), head, &headAt));
        ASSERT_TRUE(PixelAt(shot, Apply(tiles[size_t(step)]->world, {0, 0, 0}), top, &topAt));
        EXPECT_GT(headAt.y, topAt.y + 20);
        EXPECT_GT(head[0], head[1] * 1.4f + 20) << "no pawn at its head's place";
        EXPECT_GT(head[0], head[2] * 1.4f + 20) << "no pawn at its head's place";
    }
}

// The board's corners, the props' tops and the pawn stay inside the canvas with a margin,
// below the HUD's top widgets and above its bonus label and roll button, in any window.
TEST(BoardLook, TheBoardIsFramedInsideTheCanvasAndClearOfTheHud) {
    desktop_test::UseHeadlessDevices();
    const int windows[][2] = {{540, 960}, {1280, 720}, {720, 1600}, {800, 800}};
    for (const auto& size : windows) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        Shot shot;
        std::string error;
        if (!RestartAndShoot("framing", 3, size[0], size[1], 20, shot, &error))
            GTEST_SKIP() << error;
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const plat::MeshItem& m : shot.list.meshes) {
            std::vector<plat::Vec3> corners;
            if (m.mesh == "tile") {
                for (float x : {-0.46f, 0.46f})
                    for (float z : {-0.48f, 0.48f})
                        for (float y : {0.0f, -0.2f})
                            corners.push_back({x, y, z});
            } else if (m.mesh == "coin") {
                for (float x : {-0.5f, 0.5f})
                    for (float y : {-0.5f, 0.5f})
                        corners.push_back({x, y, 0});
            } else if (m.mesh == "jackpot") {
                for (float x : {-0.4f, 0.4f})
                    for (float y : {0.0f, 1.0f})
                        for (float z : {-0.3f, 0.3f})
                            corners.push_back({x, y, z});
            } else {
                continue;
            }
            for (plat::Vec3 p : corners) {
                plat::Vec3 c;
                ASSERT_TRUE(
                    plat::ProjectToCanvas(shot.list.camera, 1080, 1920, Apply(m.world, p), &c));
                x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
                y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
            }
        }
        EXPECT_GE(x0, 30);
        EXPECT_LE(x1, 1080 - 30);
        EXPECT_GE(y0, 565);   // the bonus label's top
        EXPECT_LE(y1, 1405);  // the sign-in button's bottom, under the energy bar
    }
}

}  // namespace
