/*
 * Holds stateless helpers for panels: view and sound switches, the video request, multiplier
 * arithmetic and text, and the placing of an icon beside its label. Most accept a missing widget,
 * atlas or controller and then do nothing or return an empty result. PlaceBeside builds on
 * EstimatedTextWidth, and MutipleLabel on FloatText.
 */
#include "panels/panel_util.h"

#include <cmath>
#include <limits>

#include "ads/ads.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "fx/audio_manager.h"
#include "platform/pure/compat.h"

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

// Rounds toward zero: 1.5 x 101 is 151.5 and gives 151. Amounts above 2^24 may already be rounded
// when they become floats.
int32_t TruncProduct(float mutiple, int32_t num) {
    const float product = std::trunc(mutiple * static_cast<float>(num));
    // NaN fails both range tests below, and casting it to an integer would be undefined, so it is
    // caught first.
    if (std::isnan(product)) return 0;
    // 2^31 is exact in a float; anything at or past it does not fit.
    if (product >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    // Strictly less, because -2^31 itself still fits.
    if (product < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

std::string FloatText(float value) {
    char buf[32];
    auto [end, ec] = plat::FloatToChars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

// Resting on slot 2 pays the entry of slot 3; resting on slot 4 wraps round to slot 0.
float MutipleAtRest(const std::array<float, 5>& mutiples, size_t slot) {
    return mutiples[(slot + 1) % mutiples.size()];
}

std::string MutipleLabel(float mutiple) {
    return "x" + FloatText(mutiple);
}

std::shared_ptr<eng::Sprite> AtlasSprite(const std::shared_ptr<eng::SpriteAtlas>& atlas,
                                         const std::string& name) {
    return atlas ? atlas->GetSprite(name) : nullptr;
}

void RequestRewardedVideo(std::function<void()> onRewarded, std::string placement,
                          int32_t clickAdTime) {
    Ads* ads = Ads::_instance;
    if (!ads) return;
    // The handler and the placement are set before the show call, so both are in place when the
    // video is requested.
    ads->SetRewardedCallBack(std::move(onRewarded));
    ads->adDes = std::move(placement);
    ads->ShowRewardVideo(clickAdTime);
}

float EstimatedTextWidth(const eng::Text& label) {
    // Advances of the bold sans face, in ems.
    float width = 0;
    for (const eng::TextRun& run : label.Runs())
        for (char ch : run.text) {
            const float em = ch == '.' || ch == ',' ? 0.38f : ch == ' ' ? 0.35f : 0.7f;
            width += em * static_cast<float>(run.size);
        }
    return width;
}

void PlaceBeside(eng::Transform* icon, eng::Text* label, float centreX, float gap) {
    if (!icon || !label) return;
    const float iconWidth = icon->size().x * icon->localScale().x;
    const float textWidth = EstimatedTextWidth(*label);
    // With an icon 40 wide, a gap of 10, text 100 wide and centre 0, left is -75, the icon's
    // centre -55 and the text's centre 25. This takes both positions as the middles of their
    // widgets.
    const float left = centreX - (iconWidth + gap + textWidth) / 2;
    const eng::Vec3 i = icon->localPosition(), t = label->transform()->localPosition();
    icon->SetLocalPosition({left + iconWidth / 2, i.y, i.z});
    label->transform()->SetLocalPosition({left + iconWidth + gap + textWidth / 2, t.y, t.z});
}

void ShowVideoMark(eng::Component* button, bool video) {
    if (!button) return;
    eng::Transform* t = button->transform();
    if (eng::Transform* mark = t->Find("video")) mark->gameObject()->SetActive(video);
    if (eng::Transform* caption = t->Find("label")) {
        const eng::Vec3 p = caption->localPosition();
        caption->SetLocalPosition({video ? 45.0f : 0.0f, p.y, p.z});
    }
}
