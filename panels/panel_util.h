#pragma once
// Small pieces every panel uses: showing a view, playing a sound, the payout product and
// how a multiplier is written.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/ui.h"

// Shown: opaque and catching taps; hidden: transparent and letting taps through.
void SetGroupShown(eng::CanvasGroup* group, bool shown);
void SetActive(eng::Component* widget, bool active);
void PlaySound(const std::string& name);
// trunc(mutiple x num) as a 32-bit float product; a product beyond the 32-bit range gives
// the nearest end of the range.
int32_t TruncProduct(float mutiple, int32_t num);
// The shortest decimal that reads back as the same float, without trailing zeros: 1.5, 3.
std::string FloatText(float value);
// A sprite of the atlas, or none.
std::shared_ptr<eng::Sprite> AtlasSprite(const std::shared_ptr<eng::SpriteAtlas>& atlas,
                                         const std::string& name);
