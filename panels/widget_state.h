#pragma once
// Showing and hiding widgets: a view's group, a widget, an atlas sprite, a button's video mark.
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/ui.h"

// Shown: opaque and catching taps; hidden: transparent and letting taps through.
void SetGroupShown(eng::CanvasGroup* group, bool shown);
void SetActive(eng::Component* widget, bool active);
// A sprite of the atlas, or none.
std::shared_ptr<eng::Sprite> AtlasSprite(const std::shared_ptr<eng::SpriteAtlas>& atlas,
                                         const std::string& name);
// Shows a button's video mark (its child "video") when a tap plays a video, and moves its
// caption ("label") past the mark; without the mark the caption is centred.
void ShowVideoMark(eng::Component* button, bool video);
