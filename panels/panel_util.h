#pragma once
// Small pieces every panel uses: showing a view, playing a sound, the payout product and
// how a multiplier is written.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/ui.h"

// Shown: opaque and catching taps; hidden: transparent and letting taps through.
void SetGroupShown(eng::CanvasGroup* group, bool shown);
void SetActive(eng::Component* widget, bool active);
void PlaySound(const std::string& name);
// The rewarded-video request every panel makes: the handler the controller pays through,
// the placement text reported with the ad, then the show with the panel's press count.
// Nothing happens without an ad controller.
void RequestRewardedVideo(std::function<void()> onRewarded, std::string placement,
                          int32_t clickAdTime);
// trunc(mutiple x num) as a 32-bit float product; a product beyond the 32-bit range gives
// the nearest end of the range.
int32_t TruncProduct(float mutiple, int32_t num);
// The shortest decimal that reads back as the same float, without trailing zeros: 1.5, 3.
std::string FloatText(float value);
// A multiplier slider's handle comes to rest one slot short of its multiplier's slot,
// cyclically: this is the multiplier that a rest on `slot` pays, and so the label under it.
float MutipleAtRest(const std::array<float, 5>& mutiples, size_t slot);
// How a multiplier is labelled on the slider and its badge: x1.5, x3.
std::string MutipleLabel(float mutiple);
// A sprite of the atlas, or none.
std::shared_ptr<eng::Sprite> AtlasSprite(const std::shared_ptr<eng::SpriteAtlas>& atlas,
                                         const std::string& name);
// The width a label takes on screen, in canvas units, from its runs' sizes: close enough to
// set an icon beside it (the renderer's font has no metrics on the headless backend).
float EstimatedTextWidth(const eng::Text& label);
// Puts `icon` and `label` side by side, `gap` apart, the pair centred at `centreX`.
void PlaceBeside(eng::Transform* icon, eng::Text* label, float centreX, float gap);
// Shows a button's video mark (its child "video") when a tap plays a video, and moves its
// caption ("label") past the mark; without the mark the caption is centred.
void ShowVideoMark(eng::Component* button, bool video);
