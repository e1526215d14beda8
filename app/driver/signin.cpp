/*
 * Reads the sign-in panel into one JSON object for a caller to inspect. SigninPanelState finds the
 * panel through PanelOf, then copies its flags, the slider, the get button and the daily cells in
 * order, with ZDegrees turning each icon's rotation into an angle.
 */
#include "app/driver/signin.h"

#include <cmath>
#include <string>

#include "app/driver/read_util.h"
#include "engine/transform.h"
#include "panels/daily_reward.h"
#include "panels/panel_signin.h"

namespace {

using namespace driver_read;

// Degrees about z of a rotation made only of turns about z.
float ZDegrees(eng::Quat q) {
    // A turn by a about z has z = sin(a/2) and w = cos(a/2), so atan2 gives half the angle: z = w
    // = 0.7071 gives 45 degrees, doubled to 90.
    return 2 * std::atan2(q.z, q.w) * 180.0f / 3.14159265358979f;
}

}  // namespace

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
        Json slot = nullptr;
        // The comparison is exact, so the slot stays null while the handle is anywhere between two
        // stops; `handleX` still tells where it is.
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
        // A missing cell keeps its place as null, so list positions still match dailyRewards.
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
