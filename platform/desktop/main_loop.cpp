/*
 * Runs frames back to back on the calling thread until one returns false.
 */
#include "platform/main_loop.h"

namespace plat {

void RunMainLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

bool DisplayPacesLoop() {
    return false;
}

bool LoopOutlivesMain() {
    return false;
}

}  // namespace plat
