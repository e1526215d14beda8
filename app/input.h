#pragma once
// What a player does to the game, as data: the backends, the driver and a replay all hand
// input to the game this one way, so a recording can keep it and a replay give it back.
#include "app/keys.h"
#include "platform/pure/math.h"

namespace eng {
class Scene;
}

namespace app {

struct InputEvent {
    enum class Kind { Tap, Key, Pause };
    Kind kind = Kind::Tap;
    plat::Vec2 at;  // a tap's point on the canvas
    Key key = Key::Back;
    bool paused = false;

    static InputEvent Tap(plat::Vec2 p) { return {Kind::Tap, p, Key::Back, false}; }
    static InputEvent Press(Key k) { return {Kind::Key, {}, k, false}; }
    static InputEvent Pause(bool paused) { return {Kind::Pause, {}, Key::Back, paused}; }
};

// Queues the event for the start of the next frame, as all input is.
void ApplyInput(eng::Scene& scene, const InputEvent& event);

}  // namespace app
