// The window backend end to end on a small scene: frames rendered, a screenshot written, and
// the pixels checked where a widget and a lit mesh must be; a click reaching a button.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/backend_sdl.h"
#include "content/art_resources.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/desktop/sdl/window_sdl.h"
#include "platform/doubles/ad_network_simulated.h"
#include "platform/pure/image_io.h"
#include "platform/pure/letterbox.h"
#include "tests/desktop/desktop_env.h"

namespace {

struct Pixel {
    int r, g, b;
};

Pixel At(const plat::ImageRgba& img, int x, int y) {
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

class Smoke : public ::testing::Test {
  protected:
    void SetUp() override {
        desktop_test::UseHeadlessDevices();
        std::string error;
        app::BackendSdlOptions options;
        options.vsync = false;
        backend = std::make_unique<app::BackendSdl>(options);
        if (!backend->Init(&error)) GTEST_SKIP() << "no window here: " << error;
        plat::Services services;
        services.mixer = backend->GetMixer();
        scene = std::make_unique<eng::Scene>(services);
        backend->Attach(scene.get());
    }
    void TearDown() override {
        scene.reset();
        backend.reset();
    }
    eng::GameObject* Widget(const char* name, eng::Transform* parent, plat::Vec2 pos,
                            plat::Vec2 size, plat::Color color) {
        eng::GameObject* go = scene->CreateObject(name, parent);
        go->transform()->SetLocalPosition({pos.x, pos.y, 0});
        go->transform()->SetSize(size);
        go->AddComponent<eng::Image>()->color = color;
        return go;
    }
    eng::GameObject* NewCanvas() {
        eng::GameObject* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        return canvas;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene->Step(backend->BeginFrame());
            backend->Present();
        }
    }
    std::unique_ptr<app::BackendSdl> backend;
    std::unique_ptr<eng::Scene> scene;
};

TEST_F(Smoke, ScreenshotShowsWidgetsAndTheLitBoard) {
    eng::GameObject* cam = scene->CreateObject("Camera");
    cam->transform()->SetLocalPosition({0, 0, -5});
    cam->AddComponent<eng::Camera>()->background = {0, 0, 1, 1};
    scene->CreateObject("Light")->AddComponent<eng::Light>()->direction = {0, 0, 1};
    eng::GameObject* cube = scene->CreateObject("Cube");
    auto* mr = cube->AddComponent<eng::MeshRenderer>();
    content::SetModel(*mr, "cube");
    auto mat = std::make_shared<eng::Material>();
    mat->color = {0, 1, 0, 1};
    mr->SetMaterial(mat);

    eng::GameObject* canvas = NewCanvas();
    eng::GameObject* panel =
        Widget("Panel", canvas->transform(), {540, 1600}, {400, 300}, {1, 0, 0, 1});
    panel->AddComponent<eng::CanvasGroup>()->alpha = 0.5f;
    eng::GameObject* label = scene->CreateObject("Label", canvas->transform());
    label->transform()->SetLocalPosition({540, 300, 0});
    label->transform()->SetSize({800, 120});
    auto* text = label->AddComponent<eng::Text>();
    text->text = "ROLL 37/50";
    text->fontSize = 90;

    Frames(3);
    std::string file = std::string(PAWNROLL_BINARY_DIR) + "/desktop_smoke.png";
    std::filesystem::remove(file);
    ASSERT_TRUE(backend->WriteScreenshot(file));
    plat::ImageRgba img;
    ASSERT_TRUE(plat::LoadImageFile(file, img));
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);

    plat::Letterbox lb = plat::Letterbox::Fit(img.width, img.height, 1080, 1920);
    auto pixelAt = [&](float cx, float cy) {
        plat::Vec2 w = lb.CanvasToWindow({cx, cy});
        return At(img, static_cast<int>(w.x), static_cast<int>(w.y));
    };
    // The half-transparent red panel over the blue sky.
    Pixel p = pixelAt(540, 1600);
    EXPECT_NEAR(p.r, 128, 6);
    EXPECT_LT(p.g, 10);
    EXPECT_NEAR(p.b, 128, 6);
    // The green cube in the middle, lit from the camera's side.
    Pixel c = pixelAt(540, 960);
    EXPECT_GT(c.g, 150);
    EXPECT_LT(c.r, 40);
    EXPECT_LT(c.b, 40);
    // Sky where nothing stands.
    Pixel s = pixelAt(100, 1000);
    EXPECT_EQ(s.b, 255);
    EXPECT_EQ(s.r, 0);
    // The label put light pixels on the sky around its centre.
    int light = 0;
    for (int x = 300; x < 780; x += 2)
        for (int y = 260; y < 340; y += 2) {
            Pixel q = pixelAt(static_cast<float>(x), static_cast<float>(y));
            if (q.r > 200 && q.g > 200) ++light;
        }
    EXPECT_GT(light, 50);
}

TEST_F(Smoke, ClickOnAButtonReachesIt) {
    eng::GameObject* canvas = NewCanvas();
    eng::GameObject* btn =
        Widget("btn_Roll", canvas->transform(), {540, 300}, {300, 200}, {1, 1, 0, 1});
    int clicks = 0;
    btn->AddComponent<eng::Button>()->AddListener([&] { ++clicks; });
    Frames(1);
    // Window point of canvas (540, 300) in a 540 x 960 window: (270, 810).
    backend->InjectTap(270, 810);
    EXPECT_EQ(clicks, 0);  // delivered at the next frame's event step
    Frames(1);
    EXPECT_EQ(clicks, 1);
    backend->InjectTap(20, 20);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Smoke, FrameTimeIsCappedAndTargetRateKept) {
    eng::Time::SetTargetFrameRate(30);
    backend->BeginFrame();
    double t0 = plat::WindowSdl::Now();
    double dt = 0;
    for (int i = 0; i < 6; ++i)
        dt = backend->BeginFrame();
    double elapsed = plat::WindowSdl::Now() - t0;
    EXPECT_GT(elapsed, 5 / 30.0 - 0.02);
    // A loaded machine may make a frame late, never early; the cap still holds.
    EXPECT_GE(dt, 1 / 30.0 - 0.02);
    EXPECT_LE(dt, 1.0 / 3.0);
    // A stall: the game moves on by at most a third of a second.
    plat::WindowSdl::Sleep(0.5);
    EXPECT_DOUBLE_EQ(backend->BeginFrame(), 1.0 / 3.0);
}

}  // namespace

namespace {

// While an ad is up it takes the taps: the close button closes it, the game gets nothing.
TEST_F(Smoke, AdOverlayTakesTheTaps) {
    plat::SimulatedAdConfig config;
    config.loadSeconds = 0;
    config.countdownSeconds = 0;
    config.rewardedFillRate = 1;
    plat::AdNetworkSimulated ads(config, 7);
    scene->services().ads = &ads;
    backend->Attach(scene.get());
    eng::GameObject* canvas = NewCanvas();
    eng::GameObject* btn =
        Widget("btn_full", canvas->transform(), {540, 960}, {1080, 1920}, {1, 1, 1, 1});
    int clicks = 0;
    btn->AddComponent<eng::Button>()->AddListener([&] { ++clicks; });
    ads.Init("key");
    ads.AdvanceTime(0.1);
    ASSERT_TRUE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("test");
    ASSERT_TRUE(ads.Overlay());
    Frames(1);
    EXPECT_TRUE(backend->drawList().ad.has_value());

    plat::Letterbox lb = plat::Letterbox::Fit(540, 960, 1080, 1920);
    plat::Vec2 middle = lb.CanvasToWindow({540, 1200});
    backend->InjectTap(middle.x, middle.y);  // on the ad, off its buttons
    Frames(1);
    EXPECT_TRUE(ads.Overlay());
    plat::Vec2 close = lb.CanvasToWindow(
        {(plat::AdOverlayLayout::kCloseX0 + plat::AdOverlayLayout::kCloseX1) / 2,
         (plat::AdOverlayLayout::kCloseY0 + plat::AdOverlayLayout::kCloseY1) / 2});
    backend->InjectTap(close.x, close.y);
    Frames(1);
    EXPECT_FALSE(ads.Overlay());
    EXPECT_EQ(clicks, 0);
    Frames(1);
    EXPECT_FALSE(backend->drawList().ad.has_value());
    backend->InjectTap(middle.x, middle.y);  // the game has its taps back
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
