#include "platform/main_loop.h"

#include <emscripten.h>

#include <utility>

namespace plat {

namespace {
std::function<bool()>* loopFrame = nullptr;
}

void RunMainLoop(std::function<bool()> frame) {
    loopFrame = new std::function<bool()>(std::move(frame));  // lives as long as the page
    // 0 frames a second: the browser's animation frames, at the display's own rate. main()
    // does not return; the game's objects on its stack stay.
    emscripten_set_main_loop(
        [] {
            static bool first = true;
            if (!(*loopFrame)()) emscripten_cancel_main_loop();
            if (first) {
                first = false;
                EM_ASM({
                    if (Module.pawnrollFirstFrame) Module.pawnrollFirstFrame();
                });
            }
        },
        0, 1);
}

bool DisplayPacesLoop() {
    return true;
}

bool LoopOutlivesMain() {
    return true;
}

}  // namespace plat
