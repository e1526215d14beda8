#include "fx/coin_shower.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui.h"

namespace {
float Fraction(float v) {
    return v - std::floor(v);
}
}  // namespace

void CoinShower::Play(const std::shared_ptr<eng::Sprite>& coin) {
    time_ = 0;
    for (eng::Transform* c : transform()->children()) {
        if (auto* image = c->gameObject()->GetComponent<eng::Image>()) image->sprite = coin;
        c->gameObject()->SetActive(false);
    }
}

void CoinShower::Stop() {
    time_ = -1;
    for (eng::Transform* c : transform()->children())
        c->gameObject()->SetActive(false);
}

void CoinShower::Update() {
    if (time_ < 0) return;
    time_ += eng::Time::deltaTime();
    if (time_ >= seconds) {
        Stop();
        return;
    }
    // The coins are only seen: where no frame is drawn the clock alone runs, the coins hidden.
    if (!scene().framesDrawn()) return;
    const eng::Vec2 area = transform()->size();
    const auto& coins = transform()->children();
    const size_t inColumn = coins.size() - std::min(sideCoins, coins.size());
    const float margin = eng::GetScreenMargins().x;
    // Starts spread over the first half; each fall takes the rest of the time at most.
    const float fall = seconds * 0.5f;
    for (size_t k = 0; k < coins.size(); ++k) {
        const bool side = k >= inColumn;
        const float i = static_cast<float>(side ? k - inColumn : k);
        const float n = static_cast<float>(side ? coins.size() - inColumn : inColumn);
        const float start = seconds * 0.5f * i / n;
        const float u = (time_ - start) / (fall * (0.8f + 0.2f * Fraction(i * 0.381966f)));
        eng::GameObject* coin = coins[k]->gameObject();
        const bool falling = u >= 0 && u < 1 && (!side || margin > 0);
        coin->SetActive(falling);
        if (!falling) continue;
        // Beside the column: from its edge out across the margin, alternately left and right.
        const float x = side ? (k % 2 ? 1.0f : -1.0f) *
                                   (eng::kCanvasWidth / 2 + margin * Fraction(i * 0.618034f + 0.1f))
                             : area.x * (Fraction(i * 0.618034f) - 0.5f);
        // Falling faster as it goes, from above the top edge to below the bottom one.
        const float y = area.y * (0.6f - 1.2f * u * (0.4f + 0.6f * u));
        coins[k]->SetLocalPosition({x, y, 0});
        const float degrees = (Fraction(i * 0.7548777f) - 0.5f) * 720 * u;
        coins[k]->SetLocalRotation(eng::Quat::AxisAngle({0, 0, 1}, degrees));
    }
}
