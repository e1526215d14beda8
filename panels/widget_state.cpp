/*
 * Small helpers that show and hide widgets, by fading a group or by switching the object on and
 * off; a missing group, widget, atlas or child is passed over silently.
 */
#include "panels/widget_state.h"

#include "engine/game_object.h"
#include "engine/transform.h"

void SetGroupShown(eng::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksRaycasts = shown;
}

void SetActive(eng::Component* widget, bool active) {
    if (widget) widget->gameObject()->SetActive(active);
}

std::shared_ptr<eng::Sprite> AtlasSprite(const std::shared_ptr<eng::SpriteAtlas>& atlas,
                                         const std::string& name) {
    return atlas ? atlas->GetSprite(name) : nullptr;
}

void ShowVideoMark(eng::Component* button, bool video) {
    if (!button) return;
    eng::Transform* t = button->transform();
    if (eng::Transform* mark = t->Find("video")) mark->gameObject()->SetActive(video);
    if (eng::Transform* caption = t->Find("label")) {
        const eng::Vec3 p = caption->localPosition();
        // x is set outright, not shifted, so repeated calls do not add up; y and z keep their
        // layout values.
        caption->SetLocalPosition({video ? 45.0f : 0.0f, p.y, p.z});
    }
}
