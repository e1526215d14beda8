/*
 * Marks a tile in two steps: Show sets up the glow and, for Gold or Cash, a label projected from
 * the world onto the canvas, then Fade animates both from one clock and hides them. The label's
 * canvas position is worked out once in Show and handed to Fade, so the label does not follow a
 * camera that moves meanwhile. Glow, material, label and shadow are each optional, and a missing
 * one is skipped.
 */
#include "fx/landing_mark.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "platform/pure/view_matrix.h"
#include "shared/money_text.h"

namespace {

constexpr float kGlowAlpha = 0.7f;
constexpr float kRise = 110;        // canvas units over the lifetime
constexpr float kLabelLift = 1.3f;  // world units above the tile: clear of the pawn's head
// Gold over a pale tile; near white over a coloured one, where gold would not show.
constexpr eng::Color kGlowOnPlain{1.0f, 0.82f, 0.25f, 1};
constexpr eng::Color kGlowOnProp{1.0f, 1.0f, 0.9f, 1};
constexpr eng::Vec3 kGlowScale{1.0f, 1.04f, 1};  // a rim past the tile's edge
constexpr eng::Color kGoldColor{1.0f, 0.86f, 0.22f, 1};
constexpr eng::Color kCashColor{0.62f, 1.0f, 0.55f, 1};
constexpr eng::Color kShadowColor{0.1f, 0.06f, 0.02f, 0.85f};

// `a` is the fade and `base` the text's own opacity, so the shadow at half fade is 0.85 * 0.5 =
// 0.425.
void SetAlpha(eng::Text* text, float a, float base) {
    if (text) text->color.a = base * a;
}

}  // namespace

void LandingMark::Show(const eng::Transform* tile, RewardType type, int32_t num) {
    if (!tile) return;
    // An earlier Fade writes to the same glow and label, and would hide the new mark when it
    // ended.
    StopRoutine("LandingMark");
    if (glow) {
        eng::Vec3 p = tile->position();
        p.y += 0.01f;  // just over the tile's top, under the pawn
        glow->transform()->SetPosition(p);
        glow->SetActive(true);
    }
    if (glowMaterial) {
        const bool prop = type == RewardType::Gold || type == RewardType::Cash;
        glowMaterial->color = prop ? kGlowOnProp : kGlowOnPlain;
        // Unseen until Fade's first pass raises it to kGlowAlpha.
        glowMaterial->color.a = 0;
    }
    const bool withLabel =
        label && labelText && (type == RewardType::Gold || type == RewardType::Cash) && camera;
    eng::Vec3 start{};
    if (withLabel) {
        std::string text = "+";
        text += type == RewardType::Cash ? MoneyText(num) : std::to_string(num);
        labelText->text = text;
        labelText->color = type == RewardType::Cash ? kCashColor : kGoldColor;
        if (labelShadow) {
            labelShadow->text = text;
            labelShadow->color = kShadowColor;
        }
        const eng::Transform* cam = camera->transform();
        const plat::DrawCamera view{cam->position(),  cam->rotation(), camera->fieldOfView,
                                    camera->nearClip, camera->farClip, camera->background};
        eng::Vec3 world = tile->position();
        world.y += kLabelLift;
        eng::Vec3 canvas{};
        if (!plat::ProjectToCanvas(view, eng::kCanvasWidth, eng::kCanvasHeight, world, &canvas))
            canvas = {eng::kCanvasWidth / 2, eng::kCanvasHeight / 2, 0};
        // Only x and y are kept from the projection; the label lies flat on the canvas.
        start = {canvas.x, canvas.y, 0};
        label->transform()->SetPosition(start);
    }
    // Also hides a label left up by a stopped Fade when this landing has none.
    if (label) label->SetActive(withLabel);
    StartRoutine(Fade(start, withLabel), "LandingMark");
}

// Both parameters are taken by value, so they stay valid across the waits between frames.
eng::Routine LandingMark::Fade(eng::Vec3 labelStart, bool withLabel) {
    float time = 0;
    for (;;) {
        const float t = std::min(time / kLifetime, 1.0f);
        if (glowMaterial) glowMaterial->color.a = kGlowAlpha * (1 - t);
        if (glow) {
            // Pops in a little wide and settles onto the tile.
            const float pop = 1 + 0.2f * std::max(0.0f, 1 - t / 0.4f);
            glow->transform()->SetLocalScale(kGlowScale * pop);
        }
        if (withLabel) {
            // Rises quickly then settles; fully there for the first third.
            const float ease = 1 - (1 - t) * (1 - t);
            // At t = 0.5 the ease is 0.75, so the label has already risen 82.5 of its 110 units.
            label->transform()->SetPosition({labelStart.x, labelStart.y + kRise * ease, 0});
            const float a = t < 0.35f ? 1 : 1 - (t - 0.35f) / 0.65f;
            SetAlpha(labelText, a, 1);
            SetAlpha(labelShadow, a, kShadowColor.a);
        }
        // Tested after drawing, so the last pass runs at t = 1 with everything faded to zero
        // before it is hidden.
        if (time >= kLifetime) break;
        co_await eng::NextFrame();
        time += eng::Time::deltaTime();
    }
    if (glow) glow->SetActive(false);
    if (label) label->SetActive(false);
}
