#include <string>

#include "content/panel_templates.h"
#include "content/ui_widgets.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "fx/coin_shower.h"
#include "panels/panel_jackpot.h"
#include "panels/pop_in.h"

namespace content {

namespace {
// Centre of the reels on the panel; the win line is 10 above it.
constexpr eng::Vec2 kReelsAt{0, 150};
constexpr float kReelX[3] = {-250, 0, 250};
constexpr const char* kReelNames[3] = {"reel_L", "reel_M", "reel_R"};

constexpr int kShowerCoins = 18;
// More that fall over the art at the sides of a wide window.
constexpr int kSideShowerCoins = 16;

// The win's banner over the top row and the coins that shower over the machine.
void BuildWin(eng::Scene& scene, eng::Transform* r, Panel_Jackpot* panel) {
    eng::GameObject* shower = Widget(scene, r, "fx_coinShower", {0, 100}, {1000, 1700});
    panel->coinShower = shower->AddComponent<CoinShower>();
    panel->coinShower->sideCoins = kSideShowerCoins;
    for (int k = 0; k < kShowerCoins + kSideShowerCoins; ++k)
        ImageWidget(scene, shower->transform(), "coin" + std::to_string(k), {0, 0}, {110, 110},
                    "gold")
            ->gameObject()
            ->SetActive(false);
    // Wide enough to cover the top row, which a win leaves of no interest.
    eng::Image* banner = ImageWidget(scene, r, "go_winBanner", {kReelsAt.x, kReelsAt.y + 258},
                                     {940, 210}, "Common/title_ribbon");
    banner->gameObject()->AddComponent<PopIn>()->from = 0.3f;
    banner->gameObject()->SetActive(false);
    panel->go_winBanner = banner->gameObject();
    panel->text_win =
        TextWidget(scene, banner->transform(), "text_win", {0, 12}, {700, 170}, "", 96);
    panel->text_win->outline = kRimRed;
}

}  // namespace

eng::GameObject* BuildPanel_Jackpot(eng::Scene& scene, eng::Transform* parent) {
    auto* panel = NewPanel<Panel_Jackpot>(scene, parent, "Panel_Jackpot");
    eng::Transform* r = panel->transform();
    // A full-screen machine: only a hint of the pop.
    PopsIn(panel, 0.9f);

    Backdrop(scene, r);
    // The room the machine stands in, out to the window's edges; it stays put while the
    // machine pops in.
    eng::GameObject* room =
        ImageWidget(scene, r, "room", {0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight},
                    "JackpotPanel/room")
            ->gameObject();
    room->AddComponent<eng::ScreenFill>();
    room->AddComponent<eng::DrawScale>()->ignoreParents = true;
    eng::Transform* reels = Widget(scene, r, "reels", kReelsAt, {760, 744})->transform();
    // Dark behind the reels: the gaps between them show no board.
    ImageWidget(scene, reels, "window", {0, Panel_Jackpot::selectPos.y}, {760, 764}, "Common/white")
        ->color = eng::Color(0.16f, 0.04f, 0.08f, 1);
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
    // The whole screen is the machine, opaque but for its window onto the three rows around
    // the win line (-238, 10 and 258): it hides the icons parked or spinning off the window.
    ImageWidget(scene, r, "img_machine", {0, 0}, {0, 0}, "JackpotPanel/machine");
    // Above and below the machine on a tall window, the room's top and bottom colours cover
    // the icons parked off the window as the machine does inside the column.
    const struct {
        const char* name;
        float y;
        eng::Color color;
    } covers[] = {
        {"room_top", 1960, eng::Color(0x3A / 255.0f, 0x14 / 255.0f, 0x60 / 255.0f, 1)},
        {"room_bottom", -1960, eng::Color(0x1C / 255.0f, 0x08 / 255.0f, 0x33 / 255.0f, 1)}};
    for (const auto& c : covers) {
        eng::Image* cover =
            ImageWidget(scene, r, c.name, {0, c.y}, {eng::kCanvasWidth, 2000}, "Common/white");
        cover->color = c.color;
        cover->gameObject()->AddComponent<eng::ScreenFill>()->mode =
            eng::ScreenFill::Mode::Sideways;
    }
    // Over the machine: the frame of the win row and the burst of a win.
    const eng::Vec2 line{kReelsAt.x, kReelsAt.y + Panel_Jackpot::selectPos.y};
    panel->img_winLine = ImageWidget(scene, r, "winline", line, {0, 0}, "JackpotPanel/winline");
    eng::GameObject* burst = Widget(scene, r, "fx_win", line, {760, 236});
    panel->fx_win = burst->AddComponent<eng::ParticleSystem>();
    panel->fx_win->duration = 1.6f;

    BuildWin(scene, r, panel);

    ImageWidget(scene, r, "img_title", {0, 690}, {0, 0}, "JackpotPanel/title");
    panel->btn_Spin =
        ButtonWidget(scene, r, "btn_Spin", {0, -410}, {420, 160}, "JackpotPanel/spin");
    // The close button is the no-thanks label: it shows only after a losing spin.
    eng::Text* nothanks =
        TextWidget(scene, r, "btn_close", {0, -660}, {440, 110}, "No, thanks", 56);
    nothanks->outline = kRimPurple;
    panel->SetCloseButton(nothanks->gameObject()->AddComponent<eng::Button>());
    return panel->gameObject();
}

}  // namespace content
