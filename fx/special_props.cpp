/*
 * Enabling the object starts a routine that moves child 0 by one step a frame and flips direction
 * near each limit; disabling stops it by the same name.
 */
#include "fx/special_props.h"

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"

void SpecialProps::OnCreate() {
    coin = transform()->GetChild(0);
}

void SpecialProps::OnEnable() {
    // Where no frames are drawn the coin simply keeps its height.
    if (scene().framesDrawn()) StartRoutine(UpDownSelf(), "UpDownSelf");
}

void SpecialProps::OnDisable() {
    StopRoutine("UpDownSelf");
}

eng::Routine SpecialProps::UpDownSelf() {
    bool moveUp = false;
    co_await eng::NextFrame();
    for (;;) {
        if (coin) {
            // 0.25 units a second, so the 0.22 between the turning points takes about 0.88
            // seconds.
            const float step = eng::Time::deltaTime() * 0.5f / 2;
            eng::Vec3 p = coin->localPosition();
            p.y += moveUp ? step : -step;
            coin->SetLocalPosition(p);
            // Turns within 0.02 of 0.39 and of 0.65, that is at 0.41 and at 0.63.
            if (p.y - 0.39f <= 0.02f)
                moveUp = true;
            else if (0.65f - p.y <= 0.02f)
                moveUp = false;
        }
        co_await eng::NextFrame();
    }
}
