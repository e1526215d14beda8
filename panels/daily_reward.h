#pragma once
// One day cell of the sign-in calendar: its background, icon, day label, amount label and
// the claimed marker, taken from the cell's own object and its children.
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/ui.h"

class DailyReward : public eng::Component {
  public:
    eng::Image* img_daybg = nullptr;
    eng::Image* img_icon = nullptr;
    eng::Text* text_day = nullptr;
    eng::Text* text_rewardnum = nullptr;
    eng::GameObject* go_get = nullptr;

    void OnCreate() override;
    void SetSignState(bool state, std::shared_ptr<eng::Sprite> daybg,
                      std::shared_ptr<eng::Sprite> icon, const std::string& day,
                      const std::string& num);
};
