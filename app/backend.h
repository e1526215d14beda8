#pragma once
// A backend runs the frame loop's outside half: it measures the frame, turns input into
// taps and pause/quit, and presents the frame. `headless` is exact and silent; `sdl` is a
// window with OpenGL ES and sound.
#include <functional>
#include <memory>
#include <string>

#include "app/input.h"

#include "engine/scene.h"

namespace plat {
class Mixer;
}

namespace app {

class Backend {
  public:
    virtual ~Backend() = default;
    // Opens the window / device. False with a reason when it cannot.
    virtual bool Init(std::string* error) = 0;
    // The sound device for the engine's audio sources.
    virtual plat::Mixer* GetMixer() = 0;
    // Called once the scene exists: the backend posts taps, pause and quit into it.
    virtual void Attach(eng::Scene* scene) = 0;
    // Blocks as needed to keep the target frame rate; returns the frame's real time in
    // seconds (capped), after pumping input.
    virtual double BeginFrame() = 0;
    // Draws the scene (nothing headless).
    virtual void Present() = 0;
    // The window was closed.
    virtual bool CloseRequested() const = 0;
    // Brings the window to the front where the desktop allows (a second start knocked).
    virtual void Raise() {}

    // Where the player's input goes (the runner sets it); unset, it goes to the scene.
    std::function<void(const InputEvent&)> inputSink;
    // The record key (the window's F9): starts or stops keeping the session's recording.
    std::function<void()> recordKey;
    // Runs one frame at once, out of the display's pace: a hidden page may get no other frame
    // before it ends, and its pause (which saves) must not wait for one.
    std::function<void()> stepNow;

  protected:
    void Send(eng::Scene* scene, const InputEvent& e) {
        if (inputSink)
            inputSink(e);
        else if (scene)
            ApplyInput(*scene, e);
    }
};

}  // namespace app
