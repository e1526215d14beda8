#include "fx/die_value_pop.h"

#include <algorithm>
#include <string>

#include "core/die_pose.h"
#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "platform/pure/view_matrix.h"

namespace {
constexpr float kLift = 1.6f;   // world units over the die
constexpr float kRise = 60;     // canvas units over the lifetime
constexpr float kPop = 0.22f;   // real seconds of the spring
constexpr float kFade = 0.35f;  // the last real seconds

void Alpha(eng::Text* text, float a) {
    if (text) text->color.a = a;
}
}  // namespace

void DieValuePop::Show(int faceValue) {
    if (faceValue < 1 || faceValue > 6 || !value) return;
    const std::string text = std::to_string(faceValue);
    value->text = text;
    if (shadow) shadow->text = text;
    eng::Vec3 canvas{eng::kCanvasWidth / 2, eng::kCanvasHeight / 2, 0};
    const GameManager* gm = GameManager::Instance;
    if (camera && gm && gm->dice_Trans) {
        const eng::Transform* cam = camera->transform();
        const plat::DrawCamera view{cam->position(),  cam->rotation(), camera->fieldOfView,
                                    camera->nearClip, camera->farClip, camera->background};
        eng::Vec3 world = gm->dice_Trans->position();
        world.y += kLift;
        eng::Vec3 at{};
        if (plat::ProjectToCanvas(view, eng::kCanvasWidth, eng::kCanvasHeight, world, &at))
            canvas = {at.x, at.y, 0};
    }
    transform()->SetPosition(canvas);
    age_ = 0;
}

void DieValuePop::Update() {
    const GameManager* gm = GameManager::Instance;
    if (!gm) return;
    // A throw is under way from the moment the die moves while the roll is refused.
    const bool rest = DieAtRest(*gm);
    if (!rest && !gm->canRollDice) thrown_ = true;
    if (thrown_ && rest) {
        thrown_ = false;
        Show(DieTopValue(*gm));
    }
    if (age_ < 0) return;
    const float t = age_;
    age_ += eng::Time::unscaledDeltaTime();
    const bool shown = t < kLifetime;
    if (value) value->gameObject()->SetActive(shown);
    if (shadow) shadow->gameObject()->SetActive(shown);
    if (!shown) {
        age_ = -1;
        return;
    }
    // A spring past full size and back, then a rise as it fades.
    const float scale = eng::PopScale(0.3f, t / kPop);
    transform()->SetLocalScale({scale, scale, 1});
    const float fade = std::clamp((kLifetime - t) / kFade, 0.0f, 1.0f);
    Alpha(value, fade);
    Alpha(shadow, 0.8f * fade);
    if (value) value->transform()->SetLocalPosition({-6, 8 + kRise * t / kLifetime, 0});
    if (shadow) shadow->transform()->SetLocalPosition({0, kRise * t / kLifetime, 0});
}
