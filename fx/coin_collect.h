#pragma once
// The coin burst of a gold or cash gain: the coins spring out from the centre to their
// places, pause, then fly one after another to the HUD counter of that currency. Activating
// the object starts one burst; the burst ends by deactivating it.
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "engine/types.h"
#include "engine/ui.h"

class CoinCollect : public eng::Component {
  public:
    // One per child, in child order; the children's places form the burst.
    std::vector<eng::Transform*> allCoinsTrans;
    std::vector<eng::Image*> allCoinsImg;
    std::vector<eng::Vec3> allCoinsOriginPos;
    std::shared_ptr<eng::Sprite> cashSprite;
    std::shared_ptr<eng::Sprite> goldSprite;
    bool isGold = false;

    void OnCreate() override;
    void OnEnable() override;

  private:
    eng::Routine FlyToTarget();
};
