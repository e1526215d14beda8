#include "content/content.h"

#include <cmath>
#include <memory>
#include <string>

#include "ads/attribution_logger.h"
#include "content/ads_object.h"
#include "content/art_catalog.h"
#include "content/art_resources.h"
#include "content/tracking_objects.h"
#include "core/board_loop.h"
#include "core/die_physics.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "engine/assets.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/rigid_body.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "fx/audio_manager.h"
#include "fx/coin_collect.h"
#include "fx/die_shadow.h"
#include "fx/die_value_pop.h"
#include "fx/ground_shadow.h"
#include "fx/landing_mark.h"
#include "panels/panel_manager.h"
#include "platform/physics.h"

namespace content {
namespace {

// The corners give seven steps a side; tile 0, the start, lies on the +z side.
constexpr int32_t kCorners[4] = {4, 11, 18, 25};
constexpr int kTileCount = 28;
constexpr int kCoinCount = 10;

// The catalogue's material, or a plain colour when the art is not registered (tests).
std::shared_ptr<eng::Material> MaterialAt(const std::string& path, eng::Color fallback) {
    if (auto m = eng::Resources::Load<eng::Material>(path)) return m;
    auto m = std::make_shared<eng::Material>();
    m->name = path;
    m->color = fallback;
    return m;
}

eng::GameObject* Widget(eng::Scene& scene, const char* name, eng::Transform* parent,
                        eng::Vec3 localPos, eng::Vec2 size) {
    eng::GameObject* go = scene.CreateObject(name, parent);
    go->transform()->SetLocalPosition(localPos);
    go->transform()->SetSize(size);
    return go;
}

eng::Image* Picture(eng::Scene& scene, const char* name, eng::Transform* parent) {
    eng::GameObject* go =
        Widget(scene, name, parent, {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
    auto* img = go->AddComponent<eng::Image>();
    img->raycastTarget = false;
    // Past the column the landscape goes on to the window's edges.
    go->AddComponent<eng::ScreenFill>();
    return img;
}

eng::GameObject* Dressing(eng::Scene& scene, eng::Transform* parent, const char* name,
                          const char* model, const char* material, eng::Vec3 at,
                          eng::Color fallback) {
    eng::GameObject* go = scene.CreateObject(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* r = go->AddComponent<eng::MeshRenderer>();
    SetModel(*r, model);
    r->SetMaterial(MaterialAt(material, fallback));
    return go;
}

LandingMark* BuildBoard(eng::Scene& scene, GameManager& gm) {
    const eng::Color fallback[4] = {{0.93f, 0.89f, 0.80f, 1},
                                    {0.62f, 0.36f, 0.85f, 1},
                                    {0.35f, 0.80f, 0.45f, 1},
                                    {0.98f, 0.80f, 0.25f, 1}};
    for (int kind = 0; kind < 4; ++kind)
        gm.Mat_bricks.push_back(MaterialAt(kTileMaterialPaths[kind], fallback[kind]));

    eng::GameObject* board = scene.CreateObject("Board");
    // Under the tiles a base, and inside the loop a mat level with their tops, where the die
    // lands (its ground is the tiles' top); both drawn, neither touched by the rules.
    const eng::Vec3 mid{
        (board::TileCentre(0, kCorners).x + board::TileCentre(kCorners[1], kCorners).x) / 2,
        kBoardTop,
        (board::TileCentre(kCorners[0], kCorners).z + board::TileCentre(kCorners[2], kCorners).z) /
            2};
    Dressing(scene, board->transform(), "BoardBase", "board", "Materials/Board",
             {mid.x, kBoardTop - 0.203f, mid.z}, {0.79f, 0.55f, 0.33f, 1});
    Dressing(scene, board->transform(), "BoardCentre", "board_centre", "Materials/BoardCentre",
             {mid.x, kBoardTop - 0.002f, mid.z}, {0.35f, 0.65f, 0.85f, 1});
    for (int i = 0; i < kTileCount; ++i) {
        eng::GameObject* tile = scene.CreateObject("Brick" + std::to_string(i), board->transform());
        tile->transform()->SetLocalPosition(board::TileCentre(i, kCorners));
        auto* r = tile->AddComponent<eng::MeshRenderer>();
        SetModel(*r, "tile");
        // The start tile has a look of its own; the rules never change tile 0's material.
        r->SetMaterial(i == 0 ? MaterialAt("Materials/BrickStart", {1.0f, 0.42f, 0.28f, 1})
                              : gm.Mat_bricks[0]);
        gm.Go_bricks.push_back(tile);
    }
    gm.cornor_index.assign(std::begin(kCorners), std::end(kCorners));
    gm.specialBrickParent = scene.CreateObject("SpecialBricks")->transform();

    eng::GameObject* player = scene.CreateObject("Player");
    player->transform()->SetLocalPosition(GameManager::player_StartPos);
    player->transform()->SetLocalRotation(GameManager::player_RightRotation);
    player->AddComponent<eng::Animator>();  // flag "Jump" while hopping
    auto* pawn = player->AddComponent<eng::MeshRenderer>();
    SetModel(*pawn, "pawn");
    pawn->SetMaterial(MaterialAt("Materials/Pawn", {0.95f, 0.25f, 0.3f, 1}));
    // Behind a prop the pawn still shows, as a light shape of itself.
    pawn->occludedColor = {1.0f, 0.72f, 0.76f, 0.85f};
    gm.player_Trans = player->transform();
    // Its contact shadow, drawn under it (the pawn itself is drawn after everything).
    eng::GameObject* pawnShadow =
        Dressing(scene, board->transform(), "PlayerShadow", "shadow", "Materials/Shadow",
                 GameManager::player_StartPos, {0, 0, 0, 0.4f});
    pawnShadow->GetComponent<eng::MeshRenderer>()->decal = true;
    auto* ground = pawnShadow->AddComponent<GroundShadow>();
    ground->target = player->transform();
    ground->groundY = kBoardTop;
    ground->size = 0.72f;
    ground->material =
        std::make_shared<eng::Material>(*pawnShadow->GetComponent<eng::MeshRenderer>()->material());
    ground->restAlpha = ground->material->color.a;
    pawnShadow->GetComponent<eng::MeshRenderer>()->SetMaterial(ground->material);

    eng::GameObject* dice = scene.CreateObject("Dice");
    dice->transform()->SetLocalPosition(GameManager::dice_StartPos);
    dice->transform()->SetLocalRotation(GameManager::dice_StartRotation);
    // The model is a child, so that a throw the prediction says would show another value
    // can turn the picture without touching the body.
    auto* die = scene.CreateObject("Model", dice->transform())->AddComponent<eng::MeshRenderer>();
    SetModel(*die, "die");
    die->SetMaterial(MaterialAt("Materials/Dice", eng::Color::White()));
    dice->AddComponent<eng::RigidBody>()->desc = DieBodyDesc();
    gm.dice_Trans = dice->transform();

    // Translucent marks last, so that they blend over what they lie on.
    eng::GameObject* shadowGo = scene.CreateObject("DieShadow");
    auto* shadow = shadowGo->AddComponent<DieShadow>();
    shadow->die = dice->transform();
    shadow->groundY = kBoardTop;
    shadow->minX = kBoardMinX;
    shadow->maxX = kBoardMaxX;
    shadow->minZ = kBoardMinZ;
    shadow->maxZ = kBoardMaxZ;
    for (int k = 0; k < 8; ++k) {
        eng::GameObject* disc =
            scene.CreateObject("Disc" + std::to_string(k), shadowGo->transform());
        auto* r = disc->AddComponent<eng::MeshRenderer>();
        SetModel(*r, "cylinder");
        auto m = std::make_shared<eng::Material>();
        m->name = "DieShadow";
        m->color = {0.05f, 0.04f, 0.08f, 0};
        r->SetMaterial(m);
        shadow->discs.push_back(disc->transform());
        shadow->materials.push_back(m);
        disc->SetActive(false);
    }

    eng::GameObject* markGo = scene.CreateObject("LandingMark");
    auto* mark = markGo->AddComponent<LandingMark>();
    eng::GameObject* glow = scene.CreateObject("Glow", markGo->transform());
    glow->transform()->SetLocalRotation(eng::Quat::Euler(90, 0, 0));
    auto* glowR = glow->AddComponent<eng::MeshRenderer>();
    SetModel(*glowR, "quad");
    mark->glowMaterial = std::make_shared<eng::Material>();
    mark->glowMaterial->name = "LandingGlow";
    mark->glowMaterial->color = {1, 1, 1, 0};
    glowR->SetMaterial(mark->glowMaterial);
    glow->SetActive(false);
    mark->glow = glow;
    gm.landingMark = mark;
    return mark;
}

// The landing's "+N": over the board, under every panel; it catches no taps.
void BuildLandingLabel(eng::Scene& scene, LandingMark& mark, eng::Transform* canvas) {
    eng::GameObject* label = Widget(scene, "LandingLabel", canvas, {0, 0, 0}, {420, 110});
    mark.labelShadow = label->AddComponent<eng::Text>();
    mark.labelShadow->fontSize = 76;
    mark.labelShadow->raycastTarget = false;
    eng::GameObject* front = Widget(scene, "Text", label->transform(), {-5, 6, 0}, {420, 110});
    mark.labelText = front->AddComponent<eng::Text>();
    mark.labelText->fontSize = 76;
    mark.labelText->raycastTarget = false;
    label->SetActive(false);
    mark.label = label;
}

// The die's value, popped over it when a throw rests: under every panel, no taps.
DieValuePop* BuildDieValue(eng::Scene& scene, eng::Transform* canvas) {
    eng::GameObject* root = Widget(scene, "DieValue", canvas, {0, 0, 0}, {300, 300});
    auto* pop = root->AddComponent<DieValuePop>();
    auto text = [&](const char* name, eng::Color color) {
        auto* t = Widget(scene, name, root->transform(), {0, 0, 0}, {300, 300})
                      ->AddComponent<eng::Text>();
        t->fontSize = 220;
        t->color = color;
        t->raycastTarget = false;
        t->gameObject()->SetActive(false);
        return t;
    };
    pop->shadow = text("shadow", {0.1f, 0.06f, 0.02f, 0.8f});
    pop->value = text("value", {1.0f, 0.9f, 0.3f, 1});
    return pop;
}

DieValuePop* BuildCanvas(eng::Scene& scene, GameManager& gm, PanelManager& pm, LandingMark& mark) {
    // The board's backdrop, drawn behind everything.
    eng::GameObject* back = scene.CreateObject("BackgroundCanvas");
    back->transform()->SetLocalPosition({eng::kCanvasWidth / 2, eng::kCanvasHeight / 2, 0});
    back->transform()->SetSize({eng::kCanvasWidth, eng::kCanvasHeight});
    back->AddComponent<eng::Canvas>()->sortingOrder = -1;
    gm.img_Scene = Picture(scene, "img_Scene", back->transform());
    gm.img_Scenea = Picture(scene, "img_Scenea", back->transform());

    eng::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->transform()->SetLocalPosition({eng::kCanvasWidth / 2, eng::kCanvasHeight / 2, 0});
    canvas->transform()->SetSize({eng::kCanvasWidth, eng::kCanvasHeight});
    canvas->AddComponent<eng::Canvas>();
    BuildLandingLabel(scene, mark, canvas->transform());
    DieValuePop* dieValue = BuildDieValue(scene, canvas->transform());
    pm.panelRoot = Widget(scene, "panelRoot", canvas->transform(), {0, 0, 0},
                          {eng::kCanvasWidth, eng::kCanvasHeight})
                       ->transform();

    // In front of every panel: the reward sparkles and the coin fly-in.
    eng::GameObject* fx1 = Widget(scene, "ps_effect1", canvas->transform(), {0, 0, 0}, {});
    gm.ps_effect1 = fx1->AddComponent<eng::ParticleSystem>();
    eng::GameObject* fx2 = Widget(scene, "ps_effect2", canvas->transform(), {0, 0, 0}, {});
    gm.ps_effect2 = fx2->AddComponent<eng::ParticleSystem>();
    Widget(scene, "sparkle", fx2->transform(), {0, 0, 0}, {})
        ->AddComponent<eng::ParticleSystem>()
        ->duration = 0.6f;

    // The coins' places form the burst of the fly-in.
    eng::GameObject* coins = Widget(scene, "CoinCollect", canvas->transform(), {0, 0, 0}, {});
    for (int k = 0; k < kCoinCount; ++k) {
        const float angle = 6.2831853f * float(k) / kCoinCount;
        const float radius = k % 2 ? 120.0f : 190.0f;
        eng::GameObject* coin =
            Widget(scene, ("coin" + std::to_string(k)).c_str(), coins->transform(),
                   {radius * std::cos(angle), radius * std::sin(angle), 0}, {90, 90});
        auto* img = coin->AddComponent<eng::Image>();
        img->raycastTarget = false;
        img->sprite = eng::Resources::Load<eng::Sprite>("gold");
    }
    coins->AddComponent<CoinCollect>();
    coins->SetActive(false);
    gm.coinCollect = coins;
    return dieValue;
}

eng::GameObject* BuildObjects(eng::Scene& scene, GameManager*& gmOut) {
    eng::GameObject* camera = scene.CreateObject("Main Camera");
    // Behind the die's start, looking down on the board: the whole loop and its props fit
    // between the HUD's counters and its bonus label, 50 canvas units in from either side.
    // The canvas keeps 9:16 in any window, so this framing holds at every window shape.
    camera->transform()->SetLocalPosition({0.07f, 18.72f, -16.76f});
    camera->transform()->SetLocalRotation(eng::Quat::Euler(52.0f, 0, 0));
    auto* cam = camera->AddComponent<eng::Camera>();
    cam->fieldOfView = 40;
    cam->nearClip = 0.3f;  // depth precision for the far tiles
    scene.CreateObject("Directional Light")->AddComponent<eng::Light>();

    // Its peers first, so that each has set itself up before the controller's start-up uses it.
    eng::GameObject* main = scene.CreateObject("GameManager");
    auto* pm = main->AddComponent<PanelManager>();
    main->AddComponent<SaveManager>();
    main->AddComponent<AudioManager>();
    auto* gm = main->AddComponent<GameManager>();
    gmOut = gm;

    LandingMark* mark = BuildBoard(scene, *gm);
    BuildCanvas(scene, *gm, *pm, *mark)->camera = cam;
    mark->camera = cam;
    // The ground and walls the die rolls on belong to the board.
    if (plat::PhysicsWorld* world = scene.services().physics) AddBoardColliders(*world);
    return main;
}

}  // namespace

eng::GameObject* BuildMainScene(eng::Scene& scene) {
    eng::GameObject* main = nullptr;
    GameManager* gm = nullptr;
    {
        eng::Scene::BuildScope scope(scene);
        main = BuildObjects(scene, gm);
        AddAdsObject(scene);
        // Before any creation hook runs: the logger's first frame sends the start event.
        gm->PlugTracking(AddTrackingObjects(scene));
    }
    // The creation hooks have run: a refused start-up (no tuning table) is no scene to run.
    return gm->Ready() ? main : nullptr;
}

}  // namespace content
