#pragma once
// The panel tests' main scene, played past the loading screen and the welcome gift, with
// the slot, the sign-in calendar and the exchange screen available.
#include <string>
#include <vector>

#include "shared/panel_type.h"
#include "shared/reward_type.h"
#include "tests/panels/game/panels_fixture.h"

class Panel_Jackpot;
class Panel_Signin;
class Panel_Exchange;

namespace extrastest {

using Json = nlohmann::ordered_json;
using panelstest::PanelsFixture;

// One frame of the headless run in game seconds while the board is idle (time scale 2).
constexpr double kFrameGameSeconds = 2.0 / 60.0;

class ExtrasFixture : public PanelsFixture {
  protected:
    void SetUp() override;

    void Show(PanelType panel);
    // Error lines logged since the last call.
    std::vector<std::string> Errors();
    // Every jackpot spin draws `type` with `amount` (Null: every spin loses).
    void FixJackpot(RewardType type, int32_t amount);
    // A video is ready, and the next one shown pays out and closes.
    void PayNextVideo();

    Panel_Jackpot& Jackpot() const;
    Panel_Signin& Signin() const;
    Panel_Exchange& Exchange() const;

  private:
    bool payNextVideo_ = false;
    size_t seenLog_ = 0;
};

}  // namespace extrastest
