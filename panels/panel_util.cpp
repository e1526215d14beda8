#include "panels/panel_util.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "ads/ads.h"
#include "engine/game_object.h"
#include "fx/audio_manager.h"

void SetGroupShown(eng::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksRaycasts = shown;
}

void SetActive(eng::Component* widget, bool active) {
    if (widget) widget->gameObject()->SetActive(active);
}

void PlaySound(const std::string& name) {
    if (AudioManager::Instance) AudioManager::Instance->PlayerSound(name);
}

int32_t TruncProduct(float mutiple, int32_t num) {
    const float product = std::trunc(mutiple * static_cast<float>(num));
    if (std::isnan(product)) return 0;
    // 2^31 is exact in a float; anything at or past it does not fit.
    if (product >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (product < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

std::string FloatText(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

std::shared_ptr<eng::Sprite> AtlasSprite(const std::shared_ptr<eng::SpriteAtlas>& atlas,
                                         const std::string& name) {
    return atlas ? atlas->GetSprite(name) : nullptr;
}

void RequestRewardedVideo(std::function<void()> onRewarded, std::string placement,
                          int32_t clickAdTime) {
    Ads* ads = Ads::_instance;
    if (!ads) return;
    ads->SetRewardedCallBack(std::move(onRewarded));
    ads->adDes = std::move(placement);
    ads->ShowRewardVideo(clickAdTime);
}
