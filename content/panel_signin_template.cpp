/*
 * Builds the seven-day sign-in calendar: day cells at the top, a multiplier slider with its badge
 * under them, then the GET and no-thanks buttons. BuildPanel_Signin makes the window first, fills
 * dailyRewards through Cell, and lets BuildSlider set the panel's img_Light and handle. The badge
 * label is attached after that, because it works from the handle.
 */
#include <string>

#include "content/panel_templates.h"
#include "content/ui_widgets.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "panels/daily_reward.h"
#include "panels/panel_signin.h"

namespace content {

namespace {
// Four cells on the first row, three on the second, day 1 first.
constexpr eng::Vec2 kCellAt[Panel_Signin::kDays] = {
    {-345, 310}, {-115, 310}, {115, 310}, {345, 310}, {-230, 50}, {0, 50}, {230, 50}};
// Columns are 230 apart and rows 260, leaving gaps of 20 and 8 between cells; the outer cells end
// at 345 + 105 = 450, inside the window's half width of 470.
constexpr eng::Vec2 kCellSize{210, 252};
// The slots' x values reach past the canvas edge; at this scale the slider sits inside the
// card with a margin.
constexpr float kSliderScale = 0.58f;

// day counts from 0 and must stay below kDays: day 0 builds the cell named Day1 at kCellAt[0].
DailyReward* Cell(eng::Scene& scene, eng::Transform* parent, int day) {
    eng::Image* bg = ImageWidget(scene, parent, "Day" + std::to_string(day + 1),
                                 kCellAt[size_t(day)], kCellSize, "SigninPanel/ungetbg");
    eng::Transform* c = bg->transform();
    // Children in the order the cell takes them: day label, icon, amount, claimed marker.
    TextWidget(scene, c, "text_day", {0, 94}, {200, 54}, "Day " + std::to_string(day + 1), 38);
    ImageWidget(scene, c, "img_icon", {0, 8}, {110, 110}, "SigninPanel/GoldUngetIcon");
    TextWidget(scene, c, "text_rewardnum", {0, -82}, {200, 60}, "", 42);
    ImageWidget(scene, c, "go_get", {0, 8}, {100, 100}, "SigninPanel/get");
    return bg->gameObject()->AddComponent<DailyReward>();
}

// Scaling the 1400-wide strip by 0.58 makes it 812 wide, which leaves 64 on each side of the 940
// window. Children keep their unscaled slot coordinates, so posX serves for chips and handle
// alike.
void BuildSlider(eng::Scene& scene, eng::Transform* parent, Panel_Signin* panel) {
    eng::GameObject* slider = Widget(scene, parent, "slider", {0, -270}, {1400, 250});
    slider->transform()->SetLocalScale({kSliderScale, kSliderScale, 1});
    eng::Transform* s = slider->transform();
    panel->img_Light =
        ImageWidget(scene, s, "img_Light", {0, 0}, {1400, 250}, "RewardPanel/LightA");
    ImageWidget(scene, s, "slider_bg", {0, 0}, {0, 0}, "SigninPanel/slider_bg");
    SliderChipLabels(scene, s, Panel_Signin::posX, Panel_Signin::mutiples);
    // Starts on the third slot; made after the chips so that it draws over them.
    panel->handle =
        ImageWidget(scene, s, "handle", {Panel_Signin::posX[2], 0}, {0, 0}, "SigninPanel/handle")
            ->transform();
}

}  // namespace

eng::GameObject* BuildPanel_Signin(eng::Scene& scene, eng::Transform* parent) {
    auto* panel = NewPanel<Panel_Signin>(scene, parent, "Panel_Signin");
    eng::Transform* r = panel->transform();
    PopsIn(panel);

    Backdrop(scene, r);
    ImageWidget(scene, r, "window", {0, -10}, {940, 1300}, "Common/panel_bg", true);
    ImageWidget(scene, r, "img_title", {0, 640}, {0, 0}, "SigninPanel/title");
    eng::Transform* cells = Widget(scene, r, "dailyRewards", {0, 0}, {940, 560})->transform();
    for (int day = 0; day < Panel_Signin::kDays; ++day)
        panel->dailyRewards[size_t(day)] = Cell(scene, cells, day);
    panel->img_midMutiple =
        ImageWidget(scene, r, "img_midMutiple", {0, -140}, {0, 0}, "RewardPanel/Mutiple_Unknown");
    BuildSlider(scene, r, panel);
    // Takes both the badge picture and the handle, so it must follow BuildSlider, which sets
    // panel->handle.
    BadgeLabel(scene, panel->img_midMutiple, panel->handle, Panel_Signin::posX,
               Panel_Signin::mutiples);
    panel->btn_get = ButtonWidget(scene, r, "btn_get", {0, -430}, {0, 0}, "SigninPanel/btn_get",
                                  "GET", 60, {43, 0});
    eng::Text* nothanks =
        TextWidget(scene, r, "btn_nothanks", {0, -575}, {440, 110}, "No, thanks", 52, kInk);
    // Makes the label itself a tap target for the Button added to it.
    nothanks->raycastTarget = true;
    panel->btn_nothanks = nothanks->gameObject()->AddComponent<eng::Button>();
    panel->SetCloseButton(CloseButton(scene, r, {420, 580}));
    return panel->gameObject();
}

}  // namespace content
