#include <string>

#include "content/panel_templates.h"
#include "content/ui_widgets.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "panels/burst_out.h"
#include "panels/panel_reward.h"

namespace content {

namespace {
// The slots' x values reach past the canvas edge; at this scale the slider sits inside the
// card with a margin.
constexpr float kSliderScale = 0.6f;

eng::Text* NoThanks(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                    eng::Vec2 pos) {
    eng::Text* label = TextWidget(scene, parent, name, pos, {440, 100}, "No, thanks", 52);
    label->outline = kRimPurple;
    label->gameObject()->AddComponent<eng::Button>();
    return label;
}

void BuildSlider(eng::Scene& scene, eng::Transform* view, Panel_Reward* panel) {
    eng::GameObject* slider = Widget(scene, view, "slider", {0, -200}, {1360, 250});
    slider->transform()->SetLocalScale({kSliderScale, kSliderScale, 1});
    eng::Transform* s = slider->transform();
    panel->slider = slider;
    panel->img_Light =
        ImageWidget(scene, s, "img_Light", {0, 0}, {1360, 250}, "RewardPanel/LightA");
    ImageWidget(scene, s, "slider_bg", {0, 0}, {0, 0}, "RewardPanel/slider_bg");
    SliderChipLabels(scene, s, Panel_Reward::posX, Panel_Reward::mutiples);
    panel->trans_handle = ImageWidget(scene, s, "trans_handle", {Panel_Reward::posX[2], 0}, {0, 0},
                                      "RewardPanel/handle")
                              ->transform();
}

// Laid over the amount while the paid product counts up; it catches no taps.
void BuildPaid(eng::Scene& scene, eng::Transform* view, Panel_Reward* panel) {
    eng::Image* ribbon =
        ImageWidget(scene, view, "go_paid", {0, -40}, {0, 0}, "Common/title_ribbon");
    panel->go_paid = ribbon->gameObject();
    panel->img_paidIcon = ImageWidget(scene, ribbon->transform(), "img_paidIcon", {-200, 8},
                                      {100, 100}, "RewardPanel/Gold");
    panel->text_paid = TextWidget(scene, ribbon->transform(), "text_paid", {60, 8}, {560, 150}, "",
                                  96, {1, 0.9f, 0.2f, 1});
    panel->text_paid->outline = kRimGold;
}

}  // namespace

eng::GameObject* BuildPanel_Reward(eng::Scene& scene, eng::Transform* parent) {
    auto* panel = NewPanel<Panel_Reward>(scene, parent, "Panel_Reward");
    eng::Transform* r = panel->transform();
    PopsIn(panel);

    Backdrop(scene, r);
    // The card keeps the HUD from showing between the widgets.
    ImageWidget(scene, r, "card", {0, -20}, {0, 0}, "RewardPanel/card", true);
    panel->trans_bgLight =
        ImageWidget(scene, r, "trans_bgLight", {0, 290}, {0, 0}, "RewardPanel/rays")->transform();
    panel->img_title = ImageWidget(scene, r, "img_title", {0, 640}, {0, 0}, "RewardPanel/title");

    // The reward: picture, multiplier, amount, slider and the buttons that lead on.
    eng::GameObject* reward =
        Widget(scene, r, "rewardCG", {0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
    panel->rewardCG = reward->AddComponent<eng::CanvasGroup>();
    eng::Transform* rv = reward->transform();
    panel->img_mid = ImageWidget(scene, rv, "img_mid", {0, 290}, {0, 0}, "RewardPanel/ManyGold");
    panel->img_midMutiple =
        ImageWidget(scene, rv, "img_midMutiple", {300, 460}, {0, 0}, "RewardPanel/Mutiple_Unknown");
    // A frame for the amount row, so the card's middle reads as a layout, not a gap.
    ImageWidget(scene, rv, "img_amountFrame", {0, -40}, {0, 0}, "RewardPanel/amount_frame");
    // The icon and the amount are placed side by side, centred, once the amount is known.
    panel->img_rewardicon =
        ImageWidget(scene, rv, "img_rewardicon", {-330, -40}, {0, 0}, "RewardPanel/Gold");
    panel->text_rewardNum = TextWidget(scene, rv, "text_rewardNum", {60, -40}, {680, 170}, "0", 80);
    panel->text_rewardNum->outline = kRimPurple;
    BuildSlider(scene, rv, panel);
    BadgeLabel(scene, panel->img_midMutiple, panel->trans_handle, Panel_Reward::posX,
               Panel_Reward::mutiples);
    BuildPaid(scene, rv, panel);
    panel->btn_adGet = ButtonWidget(scene, rv, "btn_adGet", {0, -390}, {0, 0},
                                    "RewardPanel/btn_adget", "MULTIPLY", 60, {45, 0});
    panel->btn_get =
        ButtonWidget(scene, rv, "btn_get", {0, -300}, {0, 0}, "RewardPanel/btn_get", "COLLECT");
    panel->text_nothanks1 = NoThanks(scene, rv, "text_nothanks1", {0, -560});

    // The closed gift box.
    eng::GameObject* gift =
        Widget(scene, r, "bounusNoticeCG", {0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
    panel->bounusNoticeCG = gift->AddComponent<eng::CanvasGroup>();
    eng::Transform* gv = gift->transform();
    panel->trans_giftLight =
        ImageWidget(scene, gv, "trans_giftLight", {0, 200}, {0, 0}, "RewardPanel/giftlight")
            ->transform();
    ImageWidget(scene, gv, "img_gift", {0, 200}, {0, 0}, "RewardPanel/gift");
    panel->btn_adOpen =
        ButtonWidget(scene, gv, "btn_adOpen", {0, -330}, {0, 0}, "RewardPanel/btn_open", "OPEN");
    // Shown only when opening the box plays a video: then it sits just left of the label, the
    // pair centred, as on every video button.
    ImageWidget(scene, panel->btn_adOpen->transform(), "video", {-87, 4}, {70, 70}, "Common/video");
    panel->text_nothanks2 = NoThanks(scene, gv, "text_nothanks2", {0, -520});
    // Opening: the box bursts away over the reward as it springs out.
    PopsIn(panel->rewardCG, 0.5f);
    eng::Image* burst = ImageWidget(scene, r, "fx_giftBurst", {0, 200}, {0, 0}, "RewardPanel/gift");
    panel->giftBurst = burst->gameObject()->AddComponent<BurstOut>();
    panel->giftBurst->image = burst;
    burst->gameObject()->SetActive(false);

    panel->SetCloseButton(CloseButton(scene, r, {430, 600}));
    return panel->gameObject();
}

}  // namespace content
