#pragma once
// The roll button is drawn dimmed while the rules refuse its tap (`canRollDice` clear: a
// roll or walk under way, a panel in front), and bright otherwise, energy 0 included, where
// a tap opens the buy-energy dialog. Only the tint changes: the button catches taps as ever.
#include "engine/component.h"
#include "engine/ui.h"

class RollButtonLook : public eng::Component {
  public:
    eng::Image* image = nullptr;
    // The tint while refused.
    static constexpr float kDimmed = 0.55f;

    void Update() override;
    static constexpr bool kUpdateOnlyDraws = true;

  private:
    float shade_ = 1;
};
