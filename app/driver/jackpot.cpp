/*
 * Turns the live slot panel into one JSON object, built afresh on each call. JackpotPanelState
 * finds the panel through PanelOf, copies its flags and drawn indexes, and has ReelJson describe
 * the left, middle and right reels. ReelJson in turn asks IconAt which icon stands at each of
 * three heights, one Interval_Y apart around the win line.
 */
#include "app/driver/jackpot.h"

#include <cmath>
#include <string>

#include "app/driver/read_util.h"
#include "engine/transform.h"
#include "panels/panel_jackpot.h"

namespace {

using namespace driver_read;

// The icon standing at local height y, or null.
Json IconAt(const Panel_Jackpot::Icons& icons, float y) {
    // The first icon less than 0.5 from `y` wins, and null entries are skipped. With `y` at 100 an
    // icon at 100.4 matches and one at 100.5 does not, so a reel between two stops can give null.
    for (size_t i = 0; i < icons.size(); ++i)
        if (icons[i] && std::abs(icons[i]->localPosition().y - y) < 0.5f) return int(i);
    return nullptr;
}

Json ReelJson(const Panel_Jackpot::Icons& icons, int32_t frontIndex) {
    Json r;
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
    Json sprites = Json::array();
    // Sprite names come from the left reel alone. A null icon adds "" so that the list keeps the
    // icons' indexes.
    for (eng::Transform* icon : p->left_Icons)
        sprites.push_back(icon ? SpriteOf(icon->gameObject()->GetComponent<eng::Image>()) : "");
    j["iconSprites"] = sprites;
    j["spinSprite"] = SpriteOf(p->img_Spin);
    j["spinColor"] = p->img_Spin ? ColorJson(p->img_Spin->color) : Json(nullptr);
    j["spinButtonY"] = p->btn_Spin ? Json(p->btn_Spin->transform()->localPosition().y) : Json();
    // Without the label both keys are absent, not null.
    if (p->text_nothanks) {
        j["nothanksAlpha"] = p->text_nothanks->color.a;
        j["nothanksTapTarget"] = p->text_nothanks->raycastTarget;
    }
    return j;
}
