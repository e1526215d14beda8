/*
 * Lays out the main game screen: counters and settings at the top, the energy bar and sign-in
 * entry under them, the bonus line and roll button at the bottom. Widgets the panel works with are
 * stored in its fields, while plain decoration is only parented. Backgrounds are created before
 * what lies on them. The edge anchors go on last, because they are attached by looking finished
 * widgets up by name.
 */
#include "content/panel_templates.h"
#include "content/ui_widgets.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "fx/counter_pulse.h"
#include "panels/panel_game.h"
#include "panels/roll_button_look.h"

namespace content {

eng::GameObject* BuildPanel_Game(eng::Scene& scene, eng::Transform* parent) {
    auto* panel = NewPanel<Panel_Game>(scene, parent, "Panel_Game");
    eng::Transform* r = panel->transform();

    // The top bar: gold, cash and the settings button.
    eng::GameObject* topbar =
        ImageWidget(scene, r, "topbar", {0, 850}, {0, 0}, "GamePanel/topbar")->gameObject();
    topbar->AddComponent<eng::ScreenFill>()->mode = eng::ScreenFill::Mode::Sideways;
    // A sibling of the top bar rather than its child, and created after it so that it draws on
    // top; it therefore needs an EdgeAnchor of its own at the end.
    panel->btn_Gold =
        ButtonWidget(scene, r, "btn_Gold", {-330, 860}, {0, 0}, "GamePanel/counter_bg");
    eng::Transform* gold = panel->btn_Gold->transform();
    ImageWidget(scene, gold, "img_goldIcon", {-130, 0}, {0, 0}, "GamePanel/gold");
    panel->text_Gold = TextWidget(scene, gold, "text_Gold", {40, 0}, {230, 90}, "0", 52);
    panel->text_Gold->gameObject()->AddComponent<CounterPulse>();
    panel->btn_Cash = ButtonWidget(scene, r, "btn_Cash", {50, 860}, {0, 0}, "GamePanel/counter_bg");
    eng::Transform* cash = panel->btn_Cash->transform();
    panel->img_cashIcon =
        ImageWidget(scene, cash, "img_cashIcon", {-130, 0}, {0, 0}, "GamePanel/cashA");
    panel->text_Cash = TextWidget(scene, cash, "text_Cash", {40, 0}, {230, 90}, "0.00", 52);
    panel->text_Cash->gameObject()->AddComponent<CounterPulse>();
    panel->btn_Setting =
        ButtonWidget(scene, r, "btn_Setting", {440, 860}, {0, 0}, "GamePanel/btn_setting");

    // Energy: the bar with its count, and the refill countdown beneath.
    ImageWidget(scene, r, "img_energyIcon", {-290, 720}, {0, 0}, "GamePanel/energy");
    eng::Image* bar = ImageWidget(scene, r, "sld_Energy", {40, 720}, {0, 0}, "GamePanel/energy_bg");
    auto* energy = bar->gameObject()->AddComponent<eng::Slider>();
    // The slider only displays the energy; the player must not be able to drag it.
    energy->interactable = false;
    energy->fillRect =
        ImageWidget(scene, bar->transform(), "Fill", {0, 0}, {0, 0}, "GamePanel/energy_fill")
            ->transform();
    panel->sld_Energy = energy;
    // Created after Fill so the count stays readable over the coloured part, and parented to the
    // bar so it moves with it.
    panel->text_Energy =
        TextWidget(scene, bar->transform(), "text_Energy", {0, 0}, {300, 60}, "50/50", 44);
    panel->text_NextEnergy =
        TextWidget(scene, r, "text_NextEnergy", {40, 652}, {600, 60}, "1 ROLL IN 15:0", 40);

    // The sign-in calendar's entry with its red dot.
    panel->btn_Signin =
        ButtonWidget(scene, r, "btn_Signin", {-430, 520}, {0, 0}, "GamePanel/btn_signin");
    // Placed relative to the button: the dot lies at (-430 + 55, 520 + 55) = (-375, 575) and
    // follows when the button is anchored.
    panel->go_signRedpoint = ImageWidget(scene, panel->btn_Signin->transform(), "go_signRedpoint",
                                         {55, 55}, {0, 0}, "GamePanel/redpoint")
                                 ->gameObject();

    // The roll button at the thumb, the bonus countdown above it.
    eng::Image* bonus = ImageWidget(scene, r, "bonus_bg", {0, -440}, {0, 0}, "GamePanel/bonus_bg");
    panel->text_Bonus = TextWidget(scene, bonus->transform(), "text_Bonus", {0, 0}, {440, 80},
                                   "Bonus in <color=#ff4b4b>0</color> rolls", 44);
    panel->btn_Roll = ButtonWidget(scene, r, "btn_Roll", {0, -700}, {0, 0}, "GamePanel/btn_roll");
    panel->btn_Roll->gameObject()->AddComponent<RollButtonLook>()->image =
        panel->btn_Roll->GetComponent<eng::Image>();

    // On a tall phone the bars and buttons sit at the screen's edges, the board between.
    for (const char* top : {"topbar", "btn_Gold", "btn_Cash", "btn_Setting", "img_energyIcon",
                            "sld_Energy", "text_NextEnergy", "btn_Signin"})
        r->Find(top)->gameObject()->AddComponent<eng::EdgeAnchor>();
    // Find's result is dereferenced at once, so a widget renamed above must be renamed in these
    // lists too. Icons, labels and the red dot are not listed where they move with a listed
    // parent. The first loop leaves the anchor's edge at its default; this one sets Bottom.
    for (const char* bottom : {"bonus_bg", "btn_Roll"})
        r->Find(bottom)->gameObject()->AddComponent<eng::EdgeAnchor>()->edge =
            eng::EdgeAnchor::Edge::Bottom;
    return panel->gameObject();
}

}  // namespace content
