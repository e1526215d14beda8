#include <string>

#include "content/panel_templates.h"
#include "content/ui_widgets.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "panels/panel_exchange.h"

namespace content {

namespace {
constexpr int kCards = 4;
// Two rows of cards, each card with its redeem button under it and a clear gap before the
// next row; the last row stays well inside the frame.
constexpr eng::Vec2 kCardAt[kCards] = {{-205, 120}, {205, 120}, {-205, -300}, {205, -300}};
constexpr eng::Vec2 kCardSize{380, 235};
constexpr float kRedeemBelow = 180;
constexpr eng::Vec2 kWindowSize{960, 1360};

eng::Toggle* Tab(eng::Scene& scene, eng::Transform* parent, const std::string& name, eng::Vec2 pos,
                 const std::string& label, eng::ToggleGroup* group) {
    eng::Image* bg =
        ImageWidget(scene, parent, name, pos, {300, 110}, "ExchangePanel/tog_off", true);
    auto* toggle = bg->gameObject()->AddComponent<eng::Toggle>();
    toggle->graphic = ImageWidget(scene, bg->transform(), "checkmark", {0, 0}, {300, 110},
                                  "ExchangePanel/tog_on");
    TextWidget(scene, bg->transform(), "label", {0, 0}, {300, 110}, label, 52);
    toggle->group = group;
    group->toggles.push_back(toggle);
    return toggle;
}

}  // namespace

eng::GameObject* BuildPanel_Exchange(eng::Scene& scene, eng::Transform* parent) {
    auto* panel = NewPanel<Panel_Exchange>(scene, parent, "Panel_Exchange");
    eng::Transform* r = panel->transform();
    PopsIn(panel);

    Backdrop(scene, r);
    eng::Transform* w =
        ImageWidget(scene, r, "window", {0, -30}, kWindowSize, "Common/panel_bg", true)
            ->transform();
    // The title on a ribbon, as on every other dialog.
    TitleRibbon(scene, w, kWindowSize.y / 2 - 5, "EXCHANGE");

    // One group: switching either tab switches the other, and one always stays on.
    eng::GameObject* tabs = Widget(scene, w, "toggles", {0, 520}, {640, 110});
    auto* tabGroup = tabs->AddComponent<eng::ToggleGroup>();
    panel->tog_cash = Tab(scene, tabs->transform(), "tog_cash", {-160, 0}, "CASH", tabGroup);
    panel->tog_gold = Tab(scene, tabs->transform(), "tog_gold", {160, 0}, "GOLD", tabGroup);
    panel->tog_cash->SetIsOnWithoutNotify(true);
    panel->tog_gold->SetIsOnWithoutNotify(false);

    panel->img_icon =
        ImageWidget(scene, w, "img_icon", {-190, 395}, {110, 110}, "ExchangePanel/cash");
    panel->num = TextWidget(scene, w, "num", {60, 395}, {420, 110}, "0.00", 72, kInk);
    panel->notice =
        TextWidget(scene, w, "notice", {0, 290}, {860, 70}, Panel_Exchange::kCashNotice, 36, kInk);

    for (int k = 0; k < kCards; ++k) {
        const eng::Vec2 at = kCardAt[k];
        panel->allRedeemImg.push_back(
            ImageWidget(scene, w, "card" + std::to_string(k), at, kCardSize, ""));
        panel->allRedeemBtns.push_back(ButtonWidget(scene, w, "btn_redeem" + std::to_string(k),
                                                    {at.x, at.y - kRedeemBelow}, {280, 100},
                                                    "ExchangePanel/btn_redeem", "REDEEM", 48));
    }
    // Above the window, so that it never covers a redeem button.
    eng::Image* tip = ImageWidget(scene, r, "go_tip", {0, 850}, {0, 0}, "ExchangePanel/tip");
    // Centred on the bubble, above its pointer.
    TextWidget(scene, tip->transform(), "text", {0, 15}, {760, 160},
               "Keep playing to reach the target!", 46);
    panel->go_tip = tip->gameObject();
    panel->SetCloseButton(CloseButton(scene, w, {420, kWindowSize.y / 2 - 50}));
    return panel->gameObject();
}

}  // namespace content
