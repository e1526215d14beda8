#include <string>

#include "content/panel_templates.h"
#include "content/ui_widgets.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "panels/panel_jackpot.h"

namespace content {

namespace {
// Centre of the reels on the panel; the win line is 10 above it.
constexpr eng::Vec2 kReelsAt{0, 150};
constexpr float kReelX[3] = {-250, 0, 250};
constexpr const char* kReelNames[3] = {"reel_L", "reel_M", "reel_R"};
// The window shows the three rows around the win line: -238, 10 and 258.
constexpr float kWindowTop = 382, kWindowBottom = -362;
constexpr eng::Color kCabinet{0.30f, 0.10f, 0.45f, 1};

// Opaque cabinet above and below the window hides the icons parked or spinning off it.
void Cover(eng::Scene& scene, eng::Transform* reels, const char* name, float from, float to) {
    eng::Image* cover = ImageWidget(scene, reels, name, {0, (from + to) / 2},
                                    {eng::kCanvasWidth, to - from}, "Common/white");
    cover->color = kCabinet;
}

eng::GameObject* Build(eng::Scene& scene, eng::Transform* parent) {
    auto* panel = NewPanel<Panel_Jackpot>(scene, parent, "Panel_Jackpot");
    eng::Transform* r = panel->transform();

    Backdrop(scene, r);
    ImageWidget(scene, r, "img_machine", {kReelsAt.x, kReelsAt.y + 10}, {0, 0},
                "JackpotPanel/machine");
    eng::Transform* reels = Widget(scene, r, "reels", kReelsAt, {760, 744})->transform();
    Panel_Jackpot::Icons* icons[3] = {&panel->left_Icons, &panel->mid_Icons, &panel->right_Icons};
    for (int k = 0; k < 3; ++k) {
        eng::Transform* reel =
            Widget(scene, reels, kReelNames[k], {kReelX[k], 0}, {240, 744})->transform();
        ImageWidget(scene, reel, "bg", {0, Panel_Jackpot::selectPos.y}, {240, 744},
                    "JackpotPanel/reel");
        // At rest icon i sits i rows above the bottom slot; the sprites come with set-up.
        for (int i = 0; i < Panel_Jackpot::Reward_Num; ++i)
            (*icons[k])[size_t(i)] =
                ImageWidget(scene, reel, "icon" + std::to_string(i),
                            {0, Panel_Jackpot::Min_Y + float(i) * Panel_Jackpot::Interval_Y},
                            {200, 200}, "")
                    ->transform();
    }
    // From the window's edges past the screen's edges, wherever the reels sit.
    const float screenTop = eng::kCanvasHeight / 2 - kReelsAt.y + 40;
    const float screenBottom = -eng::kCanvasHeight / 2 - kReelsAt.y - 40;
    Cover(scene, reels, "cover_top", kWindowTop, screenTop);
    Cover(scene, reels, "cover_bottom", screenBottom, kWindowBottom);
    eng::Image* line = ImageWidget(scene, reels, "winline", {0, Panel_Jackpot::selectPos.y}, {0, 0},
                                   "JackpotPanel/winline");
    line->color = eng::Color(1, 1, 1, 0.7f);

    ImageWidget(scene, r, "img_title", {0, 720}, {0, 0}, "JackpotPanel/title");
    panel->btn_Spin =
        ButtonWidget(scene, r, "btn_Spin", {0, -420}, {420, 160}, "JackpotPanel/spin");
    // The close button is the no-thanks label: it shows only after a losing spin.
    eng::Text* nothanks =
        TextWidget(scene, r, "btn_close", {0, -640}, {440, 110}, "No, thanks", 56);
    panel->SetCloseButton(nothanks->gameObject()->AddComponent<eng::Button>());
    return panel->gameObject();
}
}  // namespace

void RegisterPanel_Jackpot() {
    RegisterTemplate("Panel/Panel_Jackpot", Build);
}

}  // namespace content
