// Pixel probes of the board as the window draws it, after a restart on each step: every tile
// shows its lit top, the pawn stands on its tile, and the board and its props sit inside the
// canvas between the HUD's counters and its bonus label.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "app/backend_sdl.h"
#include "app/game_runner.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/save_file.h"
#include "engine/render_list.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "panels/panel_game.h"
#include "panels/panel_manager.h"
#include "panels/panel_setting.h"
#include "platform/desktop/sdl/window_sdl.h"
#include "platform/pure/image_io.h"
#include "platform/pure/letterbox.h"
#include "platform/pure/view_matrix.h"
#include "tests/desktop/desktop_env.h"

namespace {

constexpr const char* kNow = "2026-12-24T10:00:00";

struct Shot {
    plat::DrawList list;
    plat::ImageRgba image;
};

// A returning player's game restarted on `step` in a window of w x h, run until the HUD is
// up. Each test has its own folder: ctest runs them side by side.
struct Restarted {
    std::filesystem::path data;
    std::unique_ptr<app::GameRunner> runner;
    app::BackendSdl* sdl = nullptr;
    ~Restarted() {
        if (runner) runner->Quit();
    }
};

bool Restart(const std::string& name, int step, int w, int h, int propTile, Restarted& game,
             std::string* error, bool multisample = true, int propKind = 3, bool exchange = false) {
    game.data = std::string(PAWNROLL_BINARY_DIR) + "/board_look_" + name;
    std::filesystem::remove_all(game.data);
    std::filesystem::create_directories(game.data);
    PlayerInfo saved = PlayerInfo::NewRecord(*plat::DateTime::Parse(kNow), 50);
    saved.firstLogin = false;
    saved.lastSigninDate = *plat::DateTime::Parse(kNow);
    saved.nextsigninDay = 1;
    std::fill(saved.brickReward.begin(), saved.brickReward.end(), 0);
    saved.brickReward[size_t(propTile)] = propKind;
    saved.showExchange = exchange;
    saved.step = step;
    if (SaveFile::SaveAtomic(game.data / "data", saved)) {
        *error = "cannot write the save";
        return false;
    }
    app::AppOptions options;
    options.backend = "sdl";
    options.drive = true;
    options.clock = kNow;
    options.dataDir = game.data.string();
    game.runner = std::make_unique<app::GameRunner>(options);
    app::BackendSdlOptions bo;
    bo.windowWidth = w;
    bo.windowHeight = h;
    bo.fixedFrames = true;
    // The board's looks are checked on the 4x surface a GPU gets, even on a software
    // rasteriser, which gets none by default.
    bo.multisample = multisample ? app::BackendSdlOptions::Multisample::On
                                 : app::BackendSdlOptions::Multisample::Off;
    auto backend = std::make_unique<app::BackendSdl>(bo);
    game.sdl = backend.get();
    if (!game.runner->Init(std::move(backend), error)) return false;
    auto hudUp = [] {
        auto& stack = PanelManager::Instance->PanelStack;
        return GameManager::Instance->loadEnd && !stack.empty() &&
               dynamic_cast<Panel_Game*>(stack.back());
    };
    for (int i = 0; i < 900 && !hudUp(); ++i)
        game.runner->Frame();
    for (int i = 0; i < 30; ++i)
        game.runner->Frame();  // the HUD fades in
    if (!hudUp()) *error = "no HUD";
    return hudUp();
}

bool RestartAndShoot(const std::string& name, int step, int w, int h, int propTile, Shot& shot,
                     std::string* error) {
    Restarted game;
    if (!Restart(name, step, w, h, propTile, game, error)) return false;
    std::string file = (game.data / "shot.png").string();
    bool ok = game.sdl->WriteScreenshot(file, error) && plat::LoadImageFile(file, shot.image);
    shot.list = game.sdl->drawList();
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
            } else if (m.mesh == "coin" || m.mesh == "cash_token") {
                for (float x : {-0.52f, 0.52f})
                    for (float y : {-0.52f, 0.52f})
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

namespace {

// Pixels at which two pictures of one window differ clearly.
int Differing(const plat::ImageRgba& a, const plat::ImageRgba& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.pixels.size() && i + 3 < b.pixels.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d += std::abs(int(a.pixels[i + size_t(c)]) - int(b.pixels[i + size_t(c)]));
        n += d > 60;
    }
    return n;
}

// How much of the pawn a player sees in `list`: its pixels with it against without it.
int PawnPixels(app::BackendSdl& sdl, const plat::DrawList& list, std::string* error) {
    plat::DrawList without = list;
    std::erase_if(without.meshes, [](const plat::MeshItem& m) { return m.mesh == "pawn"; });
    plat::ImageRgba with, bare;
    if (!sdl.Capture(with, error, &list) || !sdl.Capture(bare, error, &without)) return -1;
    return Differing(with, bare);
}

// The props that can stand between the camera and a pawn on tile s: both cabinets on the
// tiles nearest to it on the camera's side, coins on every other tile around it and one on
// its own tile (a restored layout, or a walk passing over it).
void Crowd(GameManager& gm, int s) {
    const plat::Vec3 at = gm.Go_bricks[size_t(s)]->transform()->position();
    std::vector<int> near;
    for (int t = 0; t < 28; ++t) {
        plat::Vec3 p = gm.Go_bricks[size_t(t)]->transform()->position();
        if (t != s && std::hypot(p.x - at.x, p.z - at.z) < 1.5f) near.push_back(t);
    }
    std::sort(near.begin(), near.end(), [&](int a, int b) {
        return gm.Go_bricks[size_t(a)]->transform()->position().z <
               gm.Go_bricks[size_t(b)]->transform()->position().z;
    });
    std::vector<eng::GameObject*> props(gm.go_jackpots.begin(), gm.go_jackpots.end());
    props.insert(props.end(), gm.go_golds.begin(), gm.go_golds.end());
    near.insert(near.begin() + std::min<long>(2, long(near.size())), s);
    for (eng::GameObject* p : props)
        p->SetActive(false);
    for (size_t k = 0; k < near.size() && k < props.size(); ++k) {
        props[k]->transform()->SetPosition(gm.Go_bricks[size_t(near[k])]->transform()->position());
        props[k]->SetActive(true);
    }
}

// The pawn is readable on every tile, at rest and at the top of a hop, in the windows players
// use, however the props crowd it: most of what a player sees of it on a bare board (its own
// colour, or its shape through what stands in front) is still there.
TEST(BoardLook, ThePawnStaysInViewOnEveryStepWithPropsAroundIt) {
    desktop_test::UseHeadlessDevices();
    const int windows[][2] = {{540, 960}, {720, 1600}, {1280, 720}};
    for (const auto& size : windows) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        Restarted game;
        std::string error;
        if (!Restart("pawn_view", 0, size[0], size[1], 20, game, &error)) GTEST_SKIP() << error;
        GameManager& gm = *GameManager::Instance;
        for (int step = 0; step < 28; ++step) {
            for (bool hop : {false, true}) {
                SCOPED_TRACE("step " + std::to_string(step) + (hop ? " mid-hop" : " at rest"));
                plat::Vec3 p = gm.Go_bricks[size_t(step)]->transform()->position();
                if (hop) {
                    plat::Vec3 next =
                        gm.Go_bricks[size_t((step + 1) % 28)]->transform()->position();
                    p = (p + next) * 0.5f;
                    p.y += GameManager::Y_Max;
                }
                gm.player_Trans->SetPosition(p);
                Crowd(gm, hop ? (step + 1) % 28 : step);
                game.runner->Frame();  // the props make way
                plat::DrawList list;
                eng::BuildRenderList(game.runner->scene(), list);
                const int seen = PawnPixels(*game.sdl, list, &error);
                std::erase_if(list.meshes, [](const plat::MeshItem& m) {
                    return m.mesh == "coin" || m.mesh == "cash_token" || m.mesh == "jackpot";
                });
                const int open = PawnPixels(*game.sdl, list, &error);
                ASSERT_GT(open, 50) << error;
                EXPECT_GE(seen, open * 0.6) << "the pawn is hidden";
            }
        }
    }
}

}  // namespace

namespace {

// Whether this driver gives a 4x multisampled GL surface at all, asked of SDL directly.
bool DriverMultisamples() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool got = false;
    for (bool es : {true, false}) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
        SDL_Window* w =
            SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!w) continue;
        SDL_GLContext c = SDL_GL_CreateContext(w);
        int samples = 0;
        if (c && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) == 0 && samples >= 4)
            got = true;
        if (c) SDL_GL_DeleteContext(c);
        SDL_DestroyWindow(w);
        if (got) break;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return got;
}

// Where the driver multisamples, the game's window does, and the board's edges come out
// smoothed: the same frame drawn without it differs along the edges. Where the driver
// refuses, the game still gets its window.
TEST(BoardLook, MultisamplingIsOnWhereTheDriverGivesIt) {
    desktop_test::UseHeadlessDevices();
    const bool available = DriverMultisamples();
    Restarted smooth;
    std::string error;
    if (!Restart("msaa_on", 3, 540, 960, 20, smooth, &error)) GTEST_SKIP() << error;
    EXPECT_EQ(smooth.sdl->Samples() >= 4, available) << "samples " << smooth.sdl->Samples();
    if (!available) GTEST_SKIP() << "this driver gives no multisampled surface";
    plat::DrawList list = smooth.sdl->drawList();
    plat::ImageRgba on, off;
    ASSERT_TRUE(smooth.sdl->Capture(on, &error)) << error;
    smooth.runner->Quit();
    smooth.runner.reset();

    Restarted hard;
    ASSERT_TRUE(Restart("msaa_off", 3, 540, 960, 20, hard, &error, false)) << error;
    EXPECT_LT(hard.sdl->Samples(), 2);
    ASSERT_TRUE(hard.sdl->Capture(off, &error, &list)) << error;
    // Hundreds of edge pixels blend; a few would be noise.
    int blended = 0;
    for (size_t i = 0; i + 3 < on.pixels.size() && i + 3 < off.pixels.size(); i += 4)
        blended += on.pixels[i] != off.pixels[i] || on.pixels[i + 1] != off.pixels[i + 1];
    EXPECT_GT(blended, 500);
}

// Left to itself the window multisamples on a GPU and not on a software rasteriser.
TEST(BoardLook, MultisamplingIsOffByDefaultOnASoftwareRasteriser) {
    desktop_test::UseHeadlessDevices();
    const bool available = DriverMultisamples();
    ::unsetenv("PAWNROLL_MULTISAMPLE");
    app::AppOptions options;
    options.backend = "sdl";
    options.drive = true;
    options.clock = kNow;
    options.dataDir = std::string(PAWNROLL_BINARY_DIR) + "/board_look_msaa_auto";
    std::filesystem::remove_all(options.dataDir);
    app::GameRunner runner(options);
    app::BackendSdlOptions bo;
    bo.fixedFrames = true;
    auto backend = std::make_unique<app::BackendSdl>(bo);
    app::BackendSdl* sdl = backend.get();
    std::string error;
    if (!runner.Init(std::move(backend), &error)) GTEST_SKIP() << error;
    const std::string renderer = sdl->Renderer();
    EXPECT_FALSE(renderer.empty());
    if (plat::WindowSdl::SoftwareRasteriser(renderer))
        EXPECT_LT(sdl->Samples(), 2) << renderer;
    else
        EXPECT_EQ(sdl->Samples() >= 4, available) << renderer << ", samples " << sdl->Samples();
    runner.Frame();
    runner.Quit();
}

TEST(BoardLook, SoftwareRasterisersAreKnownByName) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& [name, software] : cases)
        EXPECT_EQ(plat::WindowSdl::SoftwareRasteriser(name), software) << name;
}

}  // namespace

namespace {

// The window is drawn to its edges at any shape: no bars. On a tall phone the HUD's bars sit
// at the screen's top and bottom edges; wherever a widget is drawn, a tap there reaches it.
TEST(FullBleed, ArtReachesEveryEdgeAndATapWhereAWidgetIsDrawnReachesIt) {
    desktop_test::UseHeadlessDevices();
    const int windows[][2] = {{540, 960}, {720, 1600}, {1280, 720}};
    for (const auto& size : windows) {
        const int w = size[0], h = size[1];
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Restarted game;
        std::string error;
        if (!Restart("bleed", 3, w, h, 5, game, &error)) GTEST_SKIP() << error;
        std::string file = (game.data / "shot.png").string();
        plat::ImageRgba img;
        ASSERT_TRUE(game.sdl->WriteScreenshot(file, &error) && plat::LoadImageFile(file, img))
            << error;
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, h);
        // The old bars were near black; the art is lit wherever it reaches, its darkest (a
        // tree's trunk in a wide window's dimmed sides) well above that.
        auto bright = [&](int x, int y) {
            const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
            return std::max({p[0], p[1], p[2]}) > 48;
        };
        int dark = 0;
        for (int x = 0; x < w; x += 8)
            dark += !bright(x, 0) + !bright(x, h - 1);
        for (int y = 0; y < h; y += 8)
            dark += !bright(0, y) + !bright(w - 1, y);
        EXPECT_EQ(dark, 0);

        // The HUD keeps its distance from the window's edges, whatever the shape: the gold
        // counter's top 50 canvas units below the top, the roll button's bottom 70 above
        // the bottom, as laid out on the canvas.
        plat::Letterbox lb = plat::Letterbox::Fit(w, h, 1080, 1920);
        auto rectOf = [](const char* path) {
            eng::Transform* t = PanelManager::Instance->panelRoot->Find(path);
            return t ? eng::RectOf(t) : eng::CanvasRect{};
        };
        EXPECT_NEAR(lb.CanvasToWindow({0, rectOf("Panel_Game/btn_Gold").y1}).y, 50 * lb.scale, 2);
        EXPECT_NEAR(h - lb.CanvasToWindow({0, rectOf("Panel_Game/btn_Roll").y0}).y, 70 * lb.scale,
                    2);
        // And is drawn there: the roll button's orange face, the settings button's purple.
        auto pixel = [&](eng::CanvasRect r, float fx, float fy) {
            plat::Vec2 at =
                lb.CanvasToWindow({r.x0 + (r.x1 - r.x0) * fx, r.y0 + (r.y1 - r.y0) * fy});
            return &img.pixels[(size_t(at.y) * img.width + size_t(at.x)) * 4];
        };
        const uint8_t* roll = pixel(rectOf("Panel_Game/btn_Roll"), 0.15f, 0.5f);
        EXPECT_GT(roll[0], roll[2] * 1.5 + 10);
        const uint8_t* gear = pixel(rectOf("Panel_Game/btn_Setting"), 0.2f, 0.5f);
        EXPECT_GT(gear[2], gear[1] + 40);

        // A tap where each button is drawn reaches it; the settings button's opens settings.
        for (const char* path : {"Panel_Game/btn_Roll", "Panel_Game/btn_Setting",
                                 "Panel_Game/btn_Signin", "Panel_Game/btn_Gold"}) {
            eng::Transform* t = PanelManager::Instance->panelRoot->Find(path);
            ASSERT_TRUE(t) << path;
            plat::Vec2 at = lb.CanvasToWindow(eng::RectOf(t).Center());
            EXPECT_GE(at.y, 0) << path;
            EXPECT_LT(at.y, h) << path;
            eng::GameObject* hit =
                eng::HitTest(t->gameObject()->scene(), game.sdl->WindowToCanvas(at.x, at.y));
            ASSERT_TRUE(hit) << path;
            EXPECT_TRUE(hit->transform() == t || hit->transform()->IsChildOf(t)) << path;
        }
        plat::Vec2 setting = lb.CanvasToWindow(
            eng::RectOf(PanelManager::Instance->panelRoot->Find("Panel_Game/btn_Setting"))
                .Center());
        game.sdl->InjectTap(setting.x, setting.y);
        for (int i = 0; i < 30; ++i)
            game.runner->Frame();
        EXPECT_TRUE(dynamic_cast<Panel_Setting*>(PanelManager::Instance->PanelStack.back()));
    }
}

float LumaAt(const plat::ImageRgba& img, float u, float v) {
    int x = std::clamp(int(u * float(img.width)), 0, img.width - 1);
    int y = std::clamp(int(v * float(img.height)), 0, img.height - 1);
    return Luma(&img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4]);
}

float Correlation(const std::vector<float>& a, const std::vector<float>& b) {
    float ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i)
        ma += a[i], mb += b[i];
    ma /= float(a.size()), mb /= float(b.size());
    float ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Once the exchange is unlocked the cash token's "$" reads the right way round from the
// player's seat: the picture on its face matches the texture's cash face far better than that
// face mirrored.
TEST(BoardLook, TheCashTokensSymbolReadsTheRightWayRound) {
    desktop_test::UseHeadlessDevices();
    Restarted game;
    std::string error;
    if (!Restart("dollar", 0, 720, 1280, 22, game, &error, true, 2, true)) GTEST_SKIP() << error;
    Shot shot;
    ASSERT_TRUE(game.sdl->Capture(shot.image, &error)) << error;
    shot.list = game.sdl->drawList();
    plat::ImageRgba face;
    ASSERT_TRUE(plat::LoadImageFile(desktop_test::ResDir() + "/SpecialBrick/coinB.png", face));
    const plat::MeshItem* token = nullptr;
    for (const plat::MeshItem& m : shot.list.meshes)
        if (m.mesh == "cash_token") token = &m;
    ASSERT_NE(token, nullptr);
    ASSERT_TRUE(EndsWith(token->texture, "coinB.png"));
    // Points of the front cap, the token's own units (1.04 across its corners, facing -z).
    std::vector<float> seen, upright, mirrored;
    for (float x = -0.36f; x <= 0.36f; x += 0.04f)
        for (float y = -0.36f; y <= 0.36f; y += 0.04f) {
            uint8_t rgb[3];
            if (!PixelAt(shot, Apply(token->world, {x, y, -0.081f}), rgb)) continue;
            seen.push_back(Luma(rgb));
            const float du = x / 0.52f * 124 / 512, v = 0.5f - y / 0.52f * 124 / 256;
            upright.push_back(LumaAt(face, 0.75f + du, v));
            mirrored.push_back(LumaAt(face, 0.75f - du, v));
        }
    ASSERT_GT(seen.size(), 200u);
    EXPECT_GT(Correlation(seen, upright), Correlation(seen, mirrored) + 0.1f);
}

}  // namespace
