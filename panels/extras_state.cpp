/*
 * Builds JSON snapshots of the slot, the sign-in calendar, the exchange screen and the coin burst
 * by reading the public fields of live components; it writes to none of them. Each public function
 * reaches its component through the panel manager or the game manager and returns null if a link
 * on that path is missing. After that it reads widget by widget, and an unwired widget gives null,
 * empty text, false or zero instead of stopping the snapshot. The ordered JSON type keeps the keys
 * in the order they are assigned.
 */
#include "panels/extras_state.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "fx/coin_collect.h"
#include "panels/panel_exchange.h"
#include "panels/panel_jackpot.h"
#include "panels/panel_manager.h"
#include "panels/panel_signin.h"

namespace {

using Json = nlohmann::ordered_json;

// The caller must pair the panel type with the matching component class. A missing manager, object
// or component all end in the same null, which the snapshot functions pass on as a JSON null.
template <class T>
T* PanelOf(PanelType type) {
    PanelManager* pm = PanelManager::Instance;
    eng::GameObject* go = pm ? pm->GetPanel(type) : nullptr;
    return go ? go->GetComponent<T>() : nullptr;
}

// A panel counts as shown wherever it stands on the stack, not only at the top. The search
// compares addresses, so it never looks inside the panel.
bool Shown(const PanelBase* panel) {
    PanelManager* pm = PanelManager::Instance;
    return pm &&
           std::find(pm->PanelStack.begin(), pm->PanelStack.end(), panel) != pm->PanelStack.end();
}

Json ColorJson(eng::Color c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

Json Position(eng::Vec3 p) {
    return Json::array({p.x, p.y});
}

std::string SpriteOf(const eng::Image* image) {
    return image ? image->SpriteName() : std::string();
}

// The icon standing at local height y, or null.
Json IconAt(const Panel_Jackpot::Icons& icons, float y) {
    // Half a unit of tolerance absorbs float error, while an icon caught between two slots gives
    // null. The lowest index wins when several icons share a height, as the parked icons of a
    // stopped reel do at the bottom.
    for (size_t i = 0; i < icons.size(); ++i)
        if (icons[i] && std::abs(icons[i]->localPosition().y - y) < 0.5f) return int(i);
    return nullptr;
}

Json ReelJson(const Panel_Jackpot::Icons& icons, int32_t frontIndex) {
    Json r;
    // The three heights are the ones SpinReward gives the drawn icon and its two neighbours when a
    // reel stops, so a settled reel reads its result under "line".
    const float line = Panel_Jackpot::selectPos.y;
    r["below"] = IconAt(icons, line - Panel_Jackpot::Interval_Y);
    r["line"] = IconAt(icons, line);
    r["above"] = IconAt(icons, line + Panel_Jackpot::Interval_Y);
    r["frontIndex"] = frontIndex;
    Json ys = Json::array();
    for (eng::Transform* icon : icons)
        ys.push_back(icon ? Json(icon->localPosition().y) : Json(nullptr));
    r["y"] = ys;
    return r;
}

// Degrees about z of a rotation made only of turns about z.
float ZDegrees(eng::Quat q) {
    // A turn by angle a about z has z = sin(a/2) and w = cos(a/2), hence the doubling. For 90
    // degrees both are about 0.707, atan2 gives pi/4, and the result is 90.
    return 2 * std::atan2(q.z, q.w) * 180.0f / 3.14159265358979f;
}

}  // namespace

Json JackpotPanelState() {
    const Panel_Jackpot* p = PanelOf<Panel_Jackpot>(PanelType::Jackpot);
    if (!p) return nullptr;
    Json j;
    j["shown"] = Shown(p);
    j["isSpining"] = p->isSpining;
    j["needShowAd"] = p->needShowAd;
    j["canSpin"] = p->canSpin;
    j["clickAdTime"] = p->clickAdTime;
    j["rewardType"] = std::string(RewardTypeName(p->rewardType));
    j["rewardIndex"] = Json::array({p->rewardIndex_L, p->rewardIndex_M, p->rewardIndex_R});
    j["reels"] = Json::array({ReelJson(p->left_Icons, p->frontIndex_L),
                              ReelJson(p->mid_Icons, p->frontIndex_M),
                              ReelJson(p->right_Icons, p->frontIndex_R)});
    // The left reel is enough: the panel's OnCreate puts the same sprite on a given index of all
    // three reels.
    Json sprites = Json::array();
    for (eng::Transform* icon : p->left_Icons)
        sprites.push_back(icon ? SpriteOf(icon->gameObject()->GetComponent<eng::Image>()) : "");
    j["iconSprites"] = sprites;
    j["spinSprite"] = SpriteOf(p->img_Spin);
    j["spinColor"] = p->img_Spin ? ColorJson(p->img_Spin->color) : Json(nullptr);
    // The button stands 40 units lower while a spin holds it pressed, so this height shows the
    // press.
    j["spinButtonY"] = p->btn_Spin ? Json(p->btn_Spin->transform()->localPosition().y) : Json();
    // Without the label these two keys are absent, not null.
    if (p->text_nothanks) {
        j["nothanksAlpha"] = p->text_nothanks->color.a;
        j["nothanksTapTarget"] = p->text_nothanks->raycastTarget;
    }
    return j;
}

Json SigninPanelState() {
    const Panel_Signin* p = PanelOf<Panel_Signin>(PanelType::Signin);
    if (!p) return nullptr;
    Json j;
    j["shown"] = Shown(p);
    j["canSign"] = p->canSign;
    j["isRandom"] = p->isRandom;
    j["clicktime"] = p->clicktime;
    if (p->handle) {
        const float x = p->handle->localPosition().x;
        // The comparison is exact, so the slot is a number only while the handle stands precisely
        // on a stop; anywhere between stops it stays null and handleX tells the place.
        Json slot = nullptr;
        for (size_t k = 0; k < Panel_Signin::posX.size(); ++k)
            if (x == Panel_Signin::posX[k]) slot = int(k);
        j["handleSlot"] = slot;
        j["handleX"] = x;
    }
    j["light"] = SpriteOf(p->img_Light);
    j["midMutiple"] = SpriteOf(p->img_midMutiple);
    const eng::Image* get = p->btn_get ? p->btn_get->GetComponent<eng::Image>() : nullptr;
    j["getColor"] = get ? ColorJson(get->color) : Json(nullptr);
    Json cells = Json::array();
    for (const DailyReward* cell : p->dailyRewards) {
        // A null entry holds the place of a missing cell, so the position in the list still
        // matches the index in dailyRewards.
        if (!cell) {
            cells.push_back(nullptr);
            continue;
        }
        Json c;
        c["day"] = cell->text_day ? cell->text_day->text : "";
        c["num"] = cell->text_rewardnum ? cell->text_rewardnum->text : "";
        c["bg"] = SpriteOf(cell->img_daybg);
        c["icon"] = SpriteOf(cell->img_icon);
        c["claimed"] = cell->go_get && cell->go_get->activeSelf();
        c["iconDegrees"] =
            cell->img_icon ? ZDegrees(cell->img_icon->transform()->localRotation()) : 0.0f;
        cells.push_back(c);
    }
    j["cells"] = cells;
    return j;
}

Json ExchangePanelState() {
    const Panel_Exchange* p = PanelOf<Panel_Exchange>(PanelType::Exchange);
    if (!p) return nullptr;
    Json j;
    j["shown"] = Shown(p);
    j["isGold"] = p->isGold;
    j["tog_cash"] = p->tog_cash && p->tog_cash->isOn();
    j["tog_gold"] = p->tog_gold && p->tog_gold->isOn();
    j["num"] = p->num ? p->num->text : "";
    j["notice"] = p->notice ? p->notice->text : "";
    j["icon"] = SpriteOf(p->img_icon);
    j["tip"] = p->go_tip && p->go_tip->activeSelf();
    Json cards = Json::array();
    for (const eng::Image* card : p->allRedeemImg)
        cards.push_back(SpriteOf(card));
    j["cards"] = cards;
    return j;
}

Json CoinCollectState() {
    GameManager* gm = GameManager::Instance;
    eng::GameObject* go = gm ? gm->coinCollect : nullptr;
    // Reaching the component proves that both go and gm are set, which is why they are used below
    // without another test.
    const CoinCollect* c = go ? go->GetComponent<CoinCollect>() : nullptr;
    if (!c) return nullptr;
    Json j;
    j["active"] = go->activeSelf();
    j["isGold"] = c->isGold;
    j["sprite"] = c->allCoinsImg.empty() ? "" : SpriteOf(c->allCoinsImg.front());
    Json coins = Json::array();
    // Coins and target are both read with position(), not localPosition(), so they can be compared
    // even under different parents.
    for (const eng::Transform* coin : c->allCoinsTrans)
        coins.push_back(Position(coin->position()));
    j["coins"] = coins;
    // The same flag picks the HUD label: goldTrans and cashTrans are set by Panel_Game when it is
    // created, and stay null for a label it lacks.
    eng::Transform* target = c->isGold ? gm->goldTrans : gm->cashTrans;
    j["target"] = target ? Position(target->position()) : Json(nullptr);
    return j;
}
