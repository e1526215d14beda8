#include "app/backend_factory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/backend_headless.h"
#include "app/driver.h"
#include "app/game_runner.h"
#include "content/art_catalog.h"
#include "content/content.h"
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
    if (options.backend == "sdl" && DesktopAvailable()) {
        BackendSdlOptions o;
        o.windowWidth = options.windowWidth;
        o.windowHeight = options.windowHeight;
        // The driver and a replay set the frames' times themselves.
        o.fixedFrames = options.drive || !options.replay.empty();
        o.iconFile = content::IconFile(content::ResourceDir());
        return std::make_unique<BackendSdl>(o);
    }
#else
    (void)options;
#endif
    return std::make_unique<BackendHeadless>();
}

bool WriteScreenshot(GameRunner& runner, const std::string& path, std::string* error) {
#ifdef PAWNROLL_HAS_DESKTOP
    if (auto* sdl = dynamic_cast<BackendSdl*>(&runner.backend()))
        return sdl->WriteScreenshot(path, error);
#else
    (void)runner;
    (void)path;
#endif
    const char* why = "screenshots need the window backend";
    if (error)
        *error = why;
    else
        std::fprintf(stderr, "pawnroll: %s\n", why);
    return false;
}

void AddScreenshotCommand(Driver& driver, GameRunner& runner) {
    driver.AddCommand("screenshot", [&runner](const Driver::Json& req, Driver::Json& out) {
        if (!req.contains("file") || !req["file"].is_string() ||
            req["file"].get<std::string>().empty())
            return std::string("missing text \"file\"");
        std::string file = req["file"].get<std::string>(), error;
        if (!WriteScreenshot(runner, file, &error)) return error;
        out["file"] = file;
        return std::string();
    });
}

}  // namespace app
