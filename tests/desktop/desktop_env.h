#pragma once
// Test helpers: a window backend without a screen unless the run asks for one.
#include <cstdlib>
#include <string>

namespace desktop_test {

// Offscreen video unless a driver is chosen or a display is there; silent sound unless chosen.
inline void UseHeadlessDevices() {
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    if ((!video || !*video) && (!display || !*display)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    if (!audio || !*audio) setenv("SDL_AUDIODRIVER", "dummy", 1);
}

inline std::string ResDir() {
    return std::string(PAWNROLL_BINARY_DIR) + "/res";
}

}  // namespace desktop_test
