#include "app/backend_factory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/backend_headless.h"
#include "app/game_runner.h"
#ifdef PAWNROLL_HAS_DESKTOP
#include "app/backend_sdl.h"
#endif

namespace app {

bool DesktopAvailable() {
#ifdef PAWNROLL_HAS_DESKTOP
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;  // e.g. offscreen
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
#else
    return false;
#endif
}

std::unique_ptr<Backend> MakeBackend(const AppOptions& options) {
#ifdef PAWNROLL_HAS_DESKTOP
    if (options.backend == "sdl" && DesktopAvailable()) return std::make_unique<BackendSdl>();
#else
    (void)options;
#endif
    return std::make_unique<BackendHeadless>();
}

bool WriteScreenshot(GameRunner& runner, const std::string& path) {
#ifdef PAWNROLL_HAS_DESKTOP
    if (auto* sdl = dynamic_cast<BackendSdl*>(&runner.backend())) return sdl->WriteScreenshot(path);
#else
    (void)runner;
    (void)path;
#endif
    std::fprintf(stderr, "pawnroll: screenshots need the window backend\n");
    return false;
}

}  // namespace app
