// The frame the renderer gets: what is drawn, in which order, with which alpha and size.
#include "engine/render_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/mesh_catalog.h"
#include "core/die_faces.h"
#include "tests/desktop/desktop_env.h"

#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace {

class RenderListTest : public ::testing::Test {
  protected:
    eng::GameObject* Widget(const char* name, eng::Transform* parent, plat::Vec2 pos,
                            plat::Vec2 size) {
        eng::GameObject* go = scene.CreateObject(name, parent);
        go->transform()->SetLocalPosition({pos.x, pos.y, 0});
        go->transform()->SetSize(size);
        return go;
    }
    eng::Scene scene;
    plat::DrawList list;
};

TEST_F(RenderListTest, PanelAlphaTextRunsAndOrder) {
    eng::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* panel = Widget("Panel", canvas->transform(), {540, 960}, {800, 600});
    panel->AddComponent<eng::CanvasGroup>()->alpha = 0.5f;
    auto* bg = panel->AddComponent<eng::Image>();
    bg->color = {1, 0, 0, 0.8f};
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->file = "/res/frame.png";
    bg->sprite = sprite;
    eng::GameObject* label = Widget("Label", panel->transform(), {0, 100}, {400, 80});
    label->transform()->SetLocalScale({2, 2, 1});
    auto* text = label->AddComponent<eng::Text>();
    text->fontSize = 30;
    text->color = {1, 1, 1, 1};
    text->text = "Bonus in <color=#ff4b4b>7</color> rolls";
    eng::GameObject* hidden = Widget("Hidden", panel->transform(), {0, 0}, {10, 10});
    hidden->AddComponent<eng::Image>();
    hidden->SetActive(false);
    Widget("Bare", panel->transform(), {0, 0}, {10, 10});  // no graphic: nothing drawn

    eng::BuildRenderList(scene, list);

    ASSERT_EQ(list.ui.size(), 2u);
    const plat::UiItem& quad = list.ui[0];
    EXPECT_EQ(quad.kind, plat::UiItem::Kind::Quad);
    EXPECT_EQ(quad.sprite, "/res/frame.png");
    EXPECT_FLOAT_EQ(quad.color.a, 0.4f);
    EXPECT_FLOAT_EQ(quad.x0, 140);
    EXPECT_FLOAT_EQ(quad.y1, 1260);
    const plat::UiItem& t = list.ui[1];
    EXPECT_EQ(t.kind, plat::UiItem::Kind::Text);
    // The label's rect is centred 100 above the panel's centre and doubled by its scale.
    EXPECT_FLOAT_EQ(t.x0, 140);
    EXPECT_FLOAT_EQ(t.y0, 980);
    ASSERT_EQ(t.runCount, 3u);
    const plat::TextRunDraw& red = list.runs[t.firstRun + 1];
    EXPECT_EQ(red.text, "7");
    EXPECT_NEAR(red.color.r, 1, 1e-6);
    EXPECT_NEAR(red.color.g, 0x4b / 255.0, 1e-6);
    EXPECT_FLOAT_EQ(red.color.a, 0.5f);
    EXPECT_FLOAT_EQ(red.size, 60);
    EXPECT_EQ(list.runs[t.firstRun].text, "Bonus in ");
    EXPECT_TRUE(list.meshes.empty());
    EXPECT_FALSE(list.hasCamera);
}

TEST_F(RenderListTest, FullyTransparentGroupDrawsNothing) {
    eng::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* view = Widget("View", canvas->transform(), {540, 960}, {100, 100});
    view->AddComponent<eng::CanvasGroup>()->alpha = 0;
    view->AddComponent<eng::Image>();
    Widget("Child", view->transform(), {0, 0}, {50, 50})->AddComponent<eng::Image>();
    eng::BuildRenderList(scene, list);
    EXPECT_TRUE(list.ui.empty());
}

TEST_F(RenderListTest, SliderFillFollowsValueAndBackdropCanvasGoesBehind) {
    eng::GameObject* back = scene.CreateObject("Back");
    back->AddComponent<eng::Canvas>()->sortingOrder = -1;
    Widget("Scene", back->transform(), {540, 960}, {1080, 1920})->AddComponent<eng::Image>();

    eng::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* bar = Widget("sld_Energy", canvas->transform(), {540, 100}, {600, 60});
    auto* slider = bar->AddComponent<eng::Slider>();
    eng::GameObject* fill = Widget("Fill", bar->transform(), {0, 0}, {600, 60});
    fill->AddComponent<eng::Image>();
    slider->fillRect = fill->transform();
    slider->SetValue(0.25f);

    eng::BuildRenderList(scene, list);
    ASSERT_EQ(list.background.size(), 1u);
    EXPECT_FLOAT_EQ(list.background[0].x1, 1080);
    ASSERT_EQ(list.ui.size(), 1u);
    EXPECT_FLOAT_EQ(list.ui[0].x0, 240);
    EXPECT_FLOAT_EQ(list.ui[0].x1, 240 + 150);
}

TEST_F(RenderListTest, WorldMeshesCameraAndThePawnsHop) {
    eng::GameObject* cam = scene.CreateObject("Camera");
    cam->transform()->SetLocalPosition({0, 8, -6});
    cam->AddComponent<eng::Camera>()->fieldOfView = 50;
    eng::GameObject* tile = scene.CreateObject("Brick");
    tile->transform()->SetLocalPosition({1, 0, 2});
    auto* mr = tile->AddComponent<eng::MeshRenderer>();
    mr->mesh = "tile";
    auto mat = std::make_shared<eng::Material>();
    mat->color = {0, 1, 0, 1};
    mat->mainTexture = std::make_shared<eng::Texture>();
    mat->mainTexture->file = "/res/brick.png";
    mr->SetMaterial(mat);
    eng::GameObject* pawn = scene.CreateObject("Player");
    auto* anim = pawn->AddComponent<eng::Animator>();
    eng::GameObject* body = scene.CreateObject("Body", pawn->transform());
    body->AddComponent<eng::MeshRenderer>()->mesh = "pawn";

    eng::BuildRenderList(scene, list);
    ASSERT_TRUE(list.hasCamera);
    EXPECT_FLOAT_EQ(list.camera.fieldOfView, 50);
    EXPECT_FLOAT_EQ(list.camera.position.y, 8);
    ASSERT_EQ(list.meshes.size(), 2u);
    EXPECT_EQ(list.meshes[0].texture, "/res/brick.png");
    EXPECT_FLOAT_EQ(list.meshes[0].world[12], 1);
    EXPECT_FLOAT_EQ(list.meshes[0].world[14], 2);
    EXPECT_FLOAT_EQ(list.meshes[1].world[5], 1);

    anim->SetBool("Jump", true);
    eng::BuildRenderList(scene, list);
    EXPECT_FLOAT_EQ(list.meshes[1].world[5], eng::kHopStretch);
    EXPECT_FLOAT_EQ(list.meshes[1].world[0], eng::kHopNarrow);
}

// A draw scale moves only what is drawn: a full-screen backdrop can stand apart from it, a
// tapped button is drawn squashed for a moment, and the hit test keeps the laid-out rects.
TEST_F(RenderListTest, DrawScalesAndPressesChangeTheDrawingNotTheTapTargets) {
    eng::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* panel = Widget("Panel", canvas->transform(), {540, 960}, {1080, 1920});
    panel->AddComponent<eng::DrawScale>()->scale = 0.5f;
    eng::GameObject* backdrop = Widget("Backdrop", panel->transform(), {0, 0}, {1080, 1920});
    backdrop->AddComponent<eng::Image>();
    backdrop->AddComponent<eng::DrawScale>()->ignoreParents = true;
    eng::GameObject* button = Widget("Button", panel->transform(), {200, 0}, {200, 100});
    button->AddComponent<eng::Image>();
    auto* b = button->AddComponent<eng::Button>();
    auto* text =
        Widget("Label", button->transform(), {0, 0}, {200, 100})->AddComponent<eng::Text>();
    text->text = "GO";
    text->raycastTarget = false;
    text->fontSize = 40;

    eng::BuildRenderList(scene, list);
    ASSERT_EQ(list.ui.size(), 3u);
    EXPECT_FLOAT_EQ(list.ui[0].x0, 0);
    EXPECT_FLOAT_EQ(list.ui[0].x1, 1080);
    // Half size about the panel's centre: x 590..690 for a button laid out at 640..840.
    EXPECT_FLOAT_EQ(list.ui[1].x0, 590);
    EXPECT_FLOAT_EQ(list.ui[1].x1, 690);
    EXPECT_FLOAT_EQ(list.runs[0].size, 20);
    EXPECT_EQ(eng::HitTest(scene, {830, 960}), button);

    panel->GetComponent<eng::DrawScale>()->scale = 1;
    scene.Step(1.0 / 60);
    b->Click();
    scene.Step(1.0 / 60);
    scene.Step(1.0 / 60);
    eng::BuildRenderList(scene, list);
    const float w = list.ui[1].x1 - list.ui[1].x0;
    EXPECT_LT(w, 195);
    EXPECT_GT(w, 150);
    EXPECT_FLOAT_EQ((list.ui[1].x0 + list.ui[1].x1) / 2, 740);
    EXPECT_EQ(eng::HitTest(scene, {645, 960}), button);
    for (int i = 0; i < 20; ++i)
        scene.Step(1.0 / 60);
    eng::BuildRenderList(scene, list);
    EXPECT_FLOAT_EQ(list.ui[1].x0, 640);
    EXPECT_FLOAT_EQ(list.ui[1].x1, 840);
}

// A backdrop that fills the window goes on past the game's column: mirrored above and below
// it on a tall window; on a wide one the sides show a larger, softer, dimmer copy under the
// picture kept sharp in its own rect, with a shadow at its edges. A backdrop shrinking away
// still mirrors, so no edge of it shows.
TEST_F(RenderListTest, ABackdropGoesOnPastTheColumnWithoutReadingAsACopy) {
    eng::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* bg = Widget("Backdrop", canvas->transform(), {540, 960}, {1080, 1920});
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->file = "/res/meadow.png";
    bg->AddComponent<eng::Image>()->sprite = sprite;
    bg->AddComponent<eng::ScreenFill>();
    struct Case {
        const char* name;
        eng::ScreenMargins margins;
        float scale;
        bool soft;
    } cases[] = {
        {"tall", {0, 300}, 1, false},
        {"wide", {600, 0}, 1, true},
        {"wide, shrinking", {600, 0}, 0.8f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::SetScreenMargins(c.margins);
        bg->transform()->SetLocalScale({c.scale, c.scale, 1});
        eng::BuildRenderList(scene, list);
        eng::SetScreenMargins({});
        ASSERT_FALSE(list.ui.empty());
        const plat::UiItem& first = list.ui[0];
        // Whatever the shape, something of the picture reaches every edge of the window.
        EXPECT_FLOAT_EQ(first.x0, -c.margins.x);
        EXPECT_FLOAT_EQ(first.x1, 1080 + c.margins.x);
        EXPECT_FLOAT_EQ(first.y0, -c.margins.y);
        EXPECT_FLOAT_EQ(first.y1, 1920 + c.margins.y);
        EXPECT_EQ(first.sprite, "/res/meadow.png");
        if (!c.soft) {
            EXPECT_EQ(list.ui.size(), 1u);
            EXPECT_EQ(first.blur, 0);
            // Mirrored past its own rect: the picture's range reaches outside 0..1.
            EXPECT_TRUE(first.u0 < 0 || first.v0 < 0);
            continue;
        }
        // The copy: softer and dimmer, scaled up about the centre to cover the window, its
        // range of the picture inside 0..1 (no mirroring) and of the window's shape.
        EXPECT_GT(first.blur, 0);
        EXPECT_LT(first.color.r, 0.9f);
        EXPECT_GE(first.u0, 0);
        EXPECT_LE(first.u1, 1);
        EXPECT_NEAR((first.u1 - first.u0) * 1080 / ((first.v1 - first.v0) * 1920), 2280.0f / 1920,
                    1e-3);
        ASSERT_GE(list.ui.size(), 2u);
        const plat::UiItem& sharp = list.ui[1];
        EXPECT_EQ(sharp.sprite, "/res/meadow.png");
        EXPECT_EQ(sharp.blur, 0);
        EXPECT_FLOAT_EQ(sharp.x0, 0);
        EXPECT_FLOAT_EQ(sharp.x1, 1080);
        EXPECT_FLOAT_EQ(sharp.u0, 0);
        EXPECT_FLOAT_EQ(sharp.u1, 1);
        // The shadow: plain, translucent, outside the picture's rect, darkest at its edge.
        ASSERT_GT(list.ui.size(), 3u);
        for (size_t i = 2; i < list.ui.size(); ++i) {
            EXPECT_TRUE(list.ui[i].sprite.empty());
            EXPECT_TRUE(list.ui[i].x1 <= 0 || list.ui[i].x0 >= 1080);
        }
        EXPECT_GT(list.ui[2].color.a, list.ui.back().color.a);
    }
}

TEST_F(RenderListTest, PlayingParticlesOnly) {
    eng::GameObject* fx = scene.CreateObject("Burst");
    auto* ps = fx->AddComponent<eng::ParticleSystem>();
    eng::BuildRenderList(scene, list);
    EXPECT_TRUE(list.particles.empty());
    ps->Play();
    eng::BuildRenderList(scene, list);
    ASSERT_EQ(list.particles.size(), 1u);
    EXPECT_FALSE(list.particles[0].onCanvas);
    EXPECT_FLOAT_EQ(list.particles[0].progress, 0);
}

// The sparkles' pattern comes from where the effect sits in the tree and how often it has
// played, so the same scene draws the same picture on every run, whatever the allocator does.
TEST_F(RenderListTest, ParticleSeedsFollowTheTreeNotTheAddress) {
    auto seedIn = [](eng::Scene& s, const char* name, int plays) {
        eng::GameObject* fx = s.CreateObject(name, s.CreateObject("Fx")->transform());
        auto* ps = fx->AddComponent<eng::ParticleSystem>();
        for (int i = 0; i < plays; ++i)
            ps->Play();
        plat::DrawList out;
        eng::BuildRenderList(s, out);
        return out.particles.at(0).seed;
    };
    std::vector<std::unique_ptr<eng::Scene>> scenes;
    auto fresh = [&]() -> eng::Scene& {
        return *scenes.emplace_back(std::make_unique<eng::Scene>());
    };
    // Kept alive side by side, so the two bursts live at different addresses.
    unsigned first = seedIn(fresh(), "Burst", 1);
    EXPECT_EQ(seedIn(fresh(), "Burst", 1), first);
    EXPECT_NE(seedIn(fresh(), "Sparkle", 1), first);
    EXPECT_NE(seedIn(fresh(), "Burst", 2), first) << "a replay draws a new pattern";
}

}  // namespace

namespace {

// The models are the content's data: each one is whole triangles with unit normals, and the
// die's pips agree with the value map the roll relies on.
TEST(MeshCatalog, ModelsAreTrianglesAndTheDieShowsTheValueMap) {
    content::SetModelFolder(desktop_test::ResDir() + "/Models");
    for (const std::string& name : content::MeshNames()) {
        SCOPED_TRACE(name);
        auto mesh = content::MeshNamed(name);
        ASSERT_TRUE(mesh);
        ASSERT_FALSE(mesh->vertices.empty());
        EXPECT_EQ(mesh->vertices.size() % 3, 0u);
        for (const plat::MeshVertex& v : mesh->vertices)
            EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1, 1e-3);
        EXPECT_EQ(content::MeshNamed(name), mesh) << "built once and shared";
    }
    EXPECT_FALSE(content::MeshNamed("die:654321"));
    // Every vertex of a face points its way; its texture column is the face's value.
    auto die = content::MeshNamed("die");
    for (const DieFace& f : kDieFaces) {
        int seen = 0;
        for (const plat::MeshVertex& v : die->vertices) {
            if (plat::Vec3{v.nx, v.ny, v.nz} != f.localAxis) continue;
            ++seen;
            EXPECT_GE(v.u, (f.value - 1) / 6.0f - 1e-4f) << f.value;
            EXPECT_LE(v.u, f.value / 6.0f + 1e-4f) << f.value;
        }
        EXPECT_EQ(seen, 6) << f.value;
    }
}

}  // namespace
