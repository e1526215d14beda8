#pragma once
// A shower of coins over a win: each child image falls from above its object's rect to
// below it, turning, on a path fixed by its index, so every run looks the same. Looks only:
// the coins catch no taps, and the shower ends by hiding them.
#include <memory>

#include "engine/assets.h"
#include "engine/component.h"

class CoinShower : public eng::Component {
  public:
    // Game seconds from the first coin's start to the last coin's fall out of the rect.
    float seconds = 1.8f;
    // The last this many children fall over the art beside the game's column on a wide
    // window, half each side; on any other they stay hidden.
    size_t sideCoins = 0;

    void Play(const std::shared_ptr<eng::Sprite>& coin);
    // Ends the shower at once, every coin hidden.
    void Stop();
    void Update() override;
    bool Playing() const { return time_ >= 0; }

  private:
    float time_ = -1;
};
