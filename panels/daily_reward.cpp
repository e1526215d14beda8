/*
 * Fills one reward cell: OnCreate looks up its parts by child index, and SetSignState writes the
 * claimed state, sprites and texts into those that were found.
 */
#include "panels/daily_reward.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace {
// Gives null for a missing child or component; SetSignState then skips that part.
template <class T>
T* ChildComponent(eng::Transform* cell, int index) {
    eng::Transform* child = cell->GetChild(index);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

void DailyReward::OnCreate() {
    // Children in order: day label, icon, amount label, claimed marker.
    img_daybg = GetComponent<eng::Image>();
    img_icon = ChildComponent<eng::Image>(transform(), 1);
    text_day = ChildComponent<eng::Text>(transform(), 0);
    text_rewardnum = ChildComponent<eng::Text>(transform(), 2);
    // Kept as an object, not a component, because the marker is switched on and off whole.
    eng::Transform* marker = transform()->GetChild(3);
    go_get = marker ? marker->gameObject() : nullptr;
}

// Needs OnCreate to have run, since that is where the parts are found.
void DailyReward::SetSignState(bool state, std::shared_ptr<eng::Sprite> daybg,
                               std::shared_ptr<eng::Sprite> icon, const std::string& day,
                               const std::string& num) {
    if (go_get) go_get->SetActive(state);
    if (img_daybg) img_daybg->sprite = std::move(daybg);
    if (img_icon) img_icon->sprite = std::move(icon);
    if (text_day) text_day->text = day;
    if (text_rewardnum) text_rewardnum->text = num;
}
