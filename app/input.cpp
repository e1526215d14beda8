/*
 * Turns an input event into a call posted on the scene. Taps and pauses are posted here; a key
 * goes to PressKey, which does its own posting.
 */
#include "app/input.h"

#include "engine/scene.h"
#include "engine/ui.h"

namespace app {

void ApplyInput(eng::Scene& scene, const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::Tap:
            // The point is copied, since the event may be gone when the call runs.
            scene.Post([&scene, at = event.at] { eng::TapAt(scene, at); });
            break;
        case InputEvent::Kind::Key:
            PressKey(scene, event.key);
            break;
        case InputEvent::Kind::Pause:
            scene.Post([&scene, paused = event.paused] { scene.BroadcastPause(paused); });
            break;
    }
}

}  // namespace app
