// The panels as a player sees them in the window at 540 x 960: each screen is reached by
// playing (a saved record, taps), written to panel_looks/ in the build tree and probed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ad_overlay_look.h"
#include "app/backend_sdl.h"
#include "app/driver/driver.h"
#include "app/game_runner.h"
#include "content/art_catalog.h"
#include "content/art_resources.h"
#include "content/content.h"
#include "core/player_info.h"
#include "core/save_file.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "panels/panel_base.h"
#include "panels/panel_manager.h"
#include "platform/desktop/sdl/text_ttf_sdl.h"
#include "platform/doubles/ad_network_simulated.h"
#include "platform/pure/image_io.h"
#include "platform/pure/letterbox.h"
#include "tests/desktop/desktop_env.h"
#include "tests/support/driver_hands.h"

namespace {

namespace fs = std::filesystem;

class PanelLook : public ::testing::Test {
  protected:
    // A returning player whose six tiles ahead are all of `tileKind` (0 leaves them plain).
    static PlayerInfo Returning(int tileKind) {
        PlayerInfo p = PlayerInfo::NewRecord(*plat::DateTime::Parse("2026-12-22T10:00:00"), 10);
        p.firstLogin = false;
        p.showExchange = true;  // the bar fills in under two seconds
        for (int t = 1; t <= 6 && tileKind; ++t)
            p.brickReward[size_t(t)] = tileKind;
        return p;
    }

    // Starts the window game on `saved` (none: a first run), ads ready at once and closable
    // after `adSeconds`.
    bool Start(const PlayerInfo* saved, double adSeconds = 0) {
        desktop_test::UseHeadlessDevices();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::path data = fs::path(PAWNROLL_BINARY_DIR) / "panel_looks" / ("data_" + name);
        fs::remove_all(data);
        fs::create_directories(data);
        if (saved && SaveFile::SaveAtomic(data / "data", *saved)) return false;
        app::AppOptions options;
        options.backend = "sdl";
        options.dataDir = data.string();
        options.seed = 7;
        options.seedGiven = true;
        options.sets = {"ad_load_seconds=0", "ad_rewarded_fill_rate=1",
                        "ad_interstitial_fill_rate=1",
                        "ad_countdown_seconds=" + std::to_string(adSeconds)};
        runner = std::make_unique<app::GameRunner>(options);
        // Frames of exactly 1/60 s, as the driver runs them: the same pictures every run.
        app::BackendSdlOptions look;
        look.fixedFrames = true;
        auto backend = std::make_unique<app::BackendSdl>(look);
        sdl = backend.get();
        std::string error;
        if (!runner->Init(std::move(backend), &error)) {
            skip = error;
            return false;
        }
        driver = std::make_unique<app::Driver>(*runner);
        return true;
    }
    void TearDown() override {
        if (runner) runner->Quit();
    }

    PanelBase* Top() const {
        auto& stack = PanelManager::Instance->PanelStack;
        return stack.empty() ? nullptr : stack.back();
    }
    void Frames(int n) {
        for (int i = 0; i < n && !runner->Quitting(); ++i)
            runner->Frame();
    }
    bool FramesUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 0; i < limit && !done(); ++i)
            runner->Frame();
        return done();
    }
    bool TopIs(const std::string& name) const {
        return Top() && Top()->gameObject()->name() == name;
    }
    // From the HUD, one roll onto the panel its landing opens.
    void RollOnto(const std::string& panel) {
        ASSERT_TRUE(FramesUntil([this] { return TopIs("Panel_Game"); }));
        Tap("btn_Roll");
        ASSERT_TRUE(FramesUntil([&] { return TopIs(panel); }));
    }
    void Tap(const std::string& path) { testsupport::Tap(*driver, path); }
    eng::GameObject* Find(const std::string& path) const {
        std::string error;
        return driver->Lookup(path, &error);
    }
    // The current frame as a PNG under panel_looks/, read back for probing.
    plat::ImageRgba Shot(const std::string& name) {
        fs::path dir = fs::path(PAWNROLL_BINARY_DIR) / "panel_looks";
        fs::create_directories(dir);
        const std::string file = (dir / (name + ".png")).string();
        plat::ImageRgba img;
        EXPECT_TRUE(sdl->WriteScreenshot(file));
        EXPECT_TRUE(plat::LoadImageFile(file, img));
        return img;
    }

    std::unique_ptr<app::GameRunner> runner;
    app::BackendSdl* sdl = nullptr;
    std::unique_ptr<app::Driver> driver;
    std::string skip;
};

TEST_F(PanelLook, FirstRun) {
    // A first start on an install the exchange is open for: the bar fills in under two seconds.
    PlayerInfo first = PlayerInfo::NewRecord(*plat::DateTime::Parse("2026-12-22T10:00:00"), 10);
    first.showExchange = true;
    if (!Start(&first)) GTEST_SKIP() << skip;
    // Loading: filling, then its end.
    Frames(40);
    Shot("loading_filling");
    // Loading's end, half-way through the shrink.
    ASSERT_TRUE(FramesUntil([this] {
        eng::GameObject* bg = Find("Canvas/panelRoot/Panel_Loading/bg");
        return !bg || bg->transform()->localScale().x < 0.9f;
    }));
    Shot("loading_end");
    ASSERT_TRUE(FramesUntil([this] { return TopIs("Panel_Reward"); }));
    Frames(30);
    Shot("gift_box");
    Tap("btn_adOpen");
    Frames(30);
    Shot("gift_open");
}

TEST_F(PanelLook, GoldLanding) {
    PlayerInfo saved = Returning(3);
    if (!Start(&saved, 1)) GTEST_SKIP() << skip;
    RollOnto("Panel_Reward");
    Frames(70);
    const plat::ImageRgba gold = Shot("reward_gold");
    // The coin sits just left of its amount: scan the amount's row for the last gold pixel
    // of the icon and the first white pixel of the digits after it.
    const int row = 500;
    int iconRight = -1, textLeft = -1;
    for (int x = 0; x < gold.width; ++x) {
        const uint8_t* p = &gold.pixels[(size_t(row) * gold.width + x) * 4];
        const bool coin = p[0] > 200 && p[1] > 120 && p[2] < 90;
        const bool white = p[0] > 235 && p[1] > 235 && p[2] > 235;
        if (coin && textLeft < 0) iconRight = x;
        if (white && iconRight >= 0 && textLeft < 0 && x > iconRight + 2) textLeft = x;
    }
    ASSERT_GE(iconRight, 0);
    ASSERT_GE(textLeft, 0);
    // A digit's own side bearing is part of the gap; it used to be about 150 px.
    EXPECT_LT(textLeft - iconRight, 45) << iconRight << " .. " << textLeft;
    Tap("btn_adGet");
    Frames(10);
    Shot("ad_rewarded");
    plat::AdNetworkSimulated* ads = runner->SimulatedAds();
    ASSERT_TRUE(ads);
    ASSERT_TRUE(FramesUntil([ads] { return ads->Overlay() && ads->Overlay()->canClose; }));
    Frames(2);
    Shot("ad_rewarded_done");
    ads->TapClose();
    Frames(40);
    Shot("reward_slider");
}

TEST_F(PanelLook, CashLanding) {
    PlayerInfo saved = Returning(2);
    if (!Start(&saved)) GTEST_SKIP() << skip;
    RollOnto("Panel_Reward");
    Frames(70);
    Shot("reward_cash");
}

TEST_F(PanelLook, Jackpot) {
    PlayerInfo saved = Returning(1);
    if (!Start(&saved)) GTEST_SKIP() << skip;
    RollOnto("Panel_Jackpot");
    Frames(30);
    const plat::ImageRgba slot = Shot("jackpot_idle");
    // The machine fills the screen: down both edges the picture is the machine's own.
    plat::ImageRgba machine;
    ASSERT_TRUE(plat::LoadImageFile(
        content::AtlasSpriteFile(desktop_test::ResDir(), "JackpotPanel", "machine"), machine));
    ASSERT_EQ(machine.width, slot.width);
    for (int x : {2, 12, slot.width - 13, slot.width - 3})
        for (int y = 100; y < slot.height; y += 160) {
            const size_t i = (size_t(y) * slot.width + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(slot.pixels[i + c] - machine.pixels[i + c]));
            EXPECT_LE(d, 12) << x << "," << y;
        }
    Tap("btn_Spin");
    Frames(40);
    Shot("jackpot_spin");
}

TEST_F(PanelLook, SigninAndExchange) {
    PlayerInfo saved = Returning(0);
    saved.showExchange = true;
    saved.nextsigninDay = 2;
    if (!Start(&saved)) GTEST_SKIP() << skip;
    ASSERT_TRUE(FramesUntil([this] { return TopIs("Panel_Game"); }));
    Tap("btn_Signin");
    Frames(20);
    Shot("signin");
    Tap("Canvas/panelRoot/Panel_Signin/btn_close");
    Frames(10);
    Tap("btn_Gold");
    Frames(20);
    Shot("exchange");
}

// Each text widget's rim is drawn in its own colour, or none where it asks for none; light
// letters that ask nothing get the house's dark rim, dark ones none.
TEST_F(PanelLook, EachTextDrawsTheRimItAsksFor) {
    if (!Start(nullptr)) GTEST_SKIP() << skip;
    struct Case {
        const char* name;
        plat::Color letters;
        std::optional<plat::Color> outline;
        bool greenRim, darkRim;
    } cases[] = {
        {"own colour", {1, 1, 1, 1}, plat::Color{0.1f, 0.6f, 0.1f, 1}, true, false},
        {"asked for none", {1, 1, 1, 1}, plat::Color{0.1f, 0.6f, 0.1f, 0}, false, false},
        {"light, house rim", {1, 1, 1, 1}, std::nullopt, false, true},
        {"dark, plain", {0.6f, 0.2f, 0.6f, 1}, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::DrawList list;
        plat::UiItem& ground = list.ui.emplace_back();
        ground.x1 = 1080;
        ground.y1 = 1920;
        ground.color = {0.6f, 0.6f, 0.6f, 1};
        list.runs.push_back({"HHHH", c.letters, 200});
        plat::UiItem& text = list.ui.emplace_back();
        text.kind = plat::UiItem::Kind::Text;
        text.x0 = 140;
        text.x1 = 940;
        text.y0 = 860;
        text.y1 = 1060;
        text.runCount = 1;
        text.outline = c.outline;
        plat::ImageRgba img;
        std::string error;
        ASSERT_TRUE(sdl->Capture(img, &error, &list)) << error;
        int green = 0, dark = 0;
        for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) {
            const int r = img.pixels[i], g = img.pixels[i + 1], b = img.pixels[i + 2];
            green += g > r + 60 && g > b + 60;
            dark += r + g + b < 180;
        }
        EXPECT_EQ(green > 200, c.greenRim) << green;
        EXPECT_EQ(dark > 200, c.darkRim) << dark;
    }
}

// A button held down is drawn pressed until the pointer is lifted or slides off, and only
// the release taps it: the press alone opens nothing, a slide off taps nothing.
TEST_F(PanelLook, AButtonHeldDownIsDrawnPressedAndOnlyTheReleaseTaps) {
    PlayerInfo saved = Returning(0);
    if (!Start(&saved)) GTEST_SKIP() << skip;
    ASSERT_TRUE(FramesUntil([this] { return TopIs("Panel_Game"); }));
    Frames(30);
    const eng::CanvasRect r =
        eng::RectOf(Find("Canvas/panelRoot/Panel_Game/btn_Setting")->transform());
    const plat::Letterbox lb = plat::Letterbox::Fit(540, 960, 1080, 1920);
    const plat::Vec2 lo = lb.CanvasToWindow({r.x0, r.y1}), hi = lb.CanvasToWindow({r.x1, r.y0});
    const plat::Vec2 at = lb.CanvasToWindow(r.Center());
    auto mouse = [](Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = int(x);
            e.motion.y = int(y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(x);
            e.button.y = int(y);
        }
        SDL_PushEvent(&e);
    };
    // Pixels of the button's rect that differ between two frames.
    auto changed = [&](const plat::ImageRgba& a, const plat::ImageRgba& b) {
        int n = 0;
        for (int y = int(lo.y); y < int(hi.y); ++y)
            for (int x = int(lo.x); x < int(hi.x); ++x) {
                const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
                n += std::abs(a.pixels[i] - b.pixels[i]) +
                         std::abs(a.pixels[i + 1] - b.pixels[i + 1]) >
                     40;
            }
        return n;
    };
    const int area = int((hi.x - lo.x) * (hi.y - lo.y));
    const plat::ImageRgba rest = Shot("held_rest");

    mouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
    Frames(20);
    EXPECT_TRUE(TopIs("Panel_Game"));
    const plat::ImageRgba held = Shot("held_down");
    EXPECT_GT(changed(rest, held), area / 10);
    // Slid off past the tap's reach: drawn at rest again, and lifting there taps nothing.
    mouse(SDL_MOUSEMOTION, at.x + 120, at.y + 120);
    Frames(2);
    EXPECT_LT(changed(rest, Shot("held_slid_off")), area / 100);
    mouse(SDL_MOUSEBUTTONUP, at.x + 120, at.y + 120);
    Frames(30);
    EXPECT_TRUE(TopIs("Panel_Game"));

    // Held and lifted in place: the tap lands on release, and the button springs back.
    mouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
    Frames(5);
    EXPECT_TRUE(TopIs("Panel_Game"));
    mouse(SDL_MOUSEBUTTONUP, at.x + 3, at.y);
    ASSERT_TRUE(FramesUntil([this] { return TopIs("Panel_Setting"); }, 10));
}

// The exchange's tip, in the game's own face, stays inside its bubble with room to spare,
// and the bubble hides what is under it.
TEST_F(PanelLook, TheExchangeTipsTextStaysInsideItsOpaqueBubble) {
    PlayerInfo saved = Returning(0);
    if (!Start(&saved)) GTEST_SKIP() << skip;
    ASSERT_TRUE(FramesUntil([this] { return TopIs("Panel_Game"); }));
    Tap("btn_Gold");
    Frames(20);
    Tap("btn_redeem0");
    Frames(10);
    eng::GameObject* tip = Find("go_tip");
    ASSERT_TRUE(tip && tip->activeInHierarchy());
    const auto* text = tip->transform()->Find("text")->gameObject()->GetComponent<eng::Text>();
    ASSERT_TRUE(text);
    plat::TextTtfSdl face(content::FontFile(content::ResourceDir()), "");
    plat::TextImage line;
    ASSERT_TRUE(face.Render(text->PlainText(), text->fontSize, line));
    // The bubble's body is the picture but for its pointer, the lowest 15 %.
    const eng::CanvasRect r = eng::RectOf(tip->transform());
    const eng::CanvasRect body{r.x0, r.y0 + (r.y1 - r.y0) * 0.15f, r.x1, r.y1};
    const eng::Vec2 c = eng::RectOf(text->transform()).Center();
    const float pad = 24;
    EXPECT_GE(c.x - line.width / 2.0f, body.x0 + pad);
    EXPECT_LE(c.x + line.width / 2.0f, body.x1 - pad);
    EXPECT_GE(c.y - line.height / 2.0f, body.y0);
    EXPECT_LE(c.y + line.height / 2.0f, body.y1);
    // Inside the body beside the text: the bubble's own colour, nothing showing through.
    const plat::ImageRgba img = Shot("exchange_tip");
    const plat::Letterbox lb = plat::Letterbox::Fit(img.width, img.height, 1080, 1920);
    const plat::Vec2 at = lb.CanvasToWindow({body.x0 + 14, (body.y0 + body.y1) / 2});
    const uint8_t* p = &img.pixels[(size_t(at.y) * img.width + size_t(at.x)) * 4];
    EXPECT_LE(std::abs(p[0] - 0x29) + std::abs(p[1] - 0x1A) + std::abs(p[2] - 0x3D), 6)
        << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
}

// The simulated ad is a full-screen house ad: it covers the canvas, never shows the internal
// placement, and its corner is a countdown ring whose lit part shrinks, then the close button.
TEST(AdOverlayLook, AFullScreenHouseAdWithACountdownRingThenAClose) {
    eng::Resources::Clear();
    content::RegisterArt(desktop_test::ResDir());
    plat::AdOverlay ad{plat::AdKind::Rewarded, "Gold的倍数获得广告", 5, 5, false};
    auto lit = [](const plat::DrawList& list) {
        int n = 0;
        for (const plat::UiItem& q : list.overlay)
            n += std::abs(q.x1 - q.x0 - 13) < 0.01f && q.color.a == 1;
        return n;
    };
    int before = 0;
    for (double left : {5.0, 2.5, 0.0}) {
        SCOPED_TRACE(left);
        ad.secondsLeft = left;
        ad.canClose = left == 0;
        plat::DrawList list;
        app::AppendAdOverlay(ad, 1.0, list);
        ASSERT_FALSE(list.overlay.empty());
        const plat::UiItem& first = list.overlay.front();
        EXPECT_TRUE(first.x0 <= 0 && first.y0 <= 0 && first.x1 >= 1080 && first.y1 >= 1920);
        for (const plat::TextRunDraw& run : list.runs) {
            EXPECT_EQ(run.text.find(ad.placement), std::string::npos) << run.text;
            EXPECT_EQ(run.text.find("Default"), std::string::npos) << run.text;
        }
        for (const plat::UiItem& q : list.overlay)
            EXPECT_TRUE(q.x0 >= 0 && q.y0 >= 0 && q.x1 <= 1080 && q.y1 <= 1920)
                << q.x0 << "," << q.y0 << ".." << q.x1 << "," << q.y1;
        // All 36 dots lit at the start, half at half-time, none at the end.
        const int now = lit(list);
        EXPECT_NEAR(now, 36 * left / 5, 1);
        EXPECT_LE(now, before == 0 ? 36 : before);
        before = now;
        bool close = false;
        for (const plat::UiItem& q : list.overlay)
            close = close || q.sprite.find("btn_close") != std::string::npos;
        EXPECT_EQ(close, ad.canClose);
    }
    eng::Resources::Clear();
}

}  // namespace
