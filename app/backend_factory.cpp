/*
 * Decides whether a run gets a window or goes headless, from the build's macros, the options and
 * the environment. StartWindowBinary has to come before MakeBackend, as it may replace the whole
 * process; when it returns nothing, MakeBackend builds the backend here. Screenshots work only on
 * the window backend, reached from the runner by a cast.
 */
#include "app/backend_factory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/backend_headless.h"
#include "app/driver/driver.h"
#include "app/game_runner.h"
#include "content/art_catalog.h"
#include "content/content.h"
#ifdef PAWNROLL_HAS_DESKTOP
#include "app/backend_sdl.h"
#endif

namespace app {

bool DesktopAvailable() {
#if defined(PAWNROLL_HAS_DESKTOP) || defined(PAWNROLL_WINDOW_BINARY)
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A driver named outright needs no display; an empty variable counts as unset, here and below.
    if (driver && *driver) return true;  // e.g. offscreen
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
#else
    return false;
#endif
}

std::optional<int> StartWindowBinary(const AppOptions& options, char** argv) {
#ifdef PAWNROLL_WINDOW_BINARY
    // Without a display the run stays in this binary, where MakeBackend falls back to headless.
    if (options.backend != "sdl" || !DesktopAvailable()) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path window = self.parent_path() / PAWNROLL_WINDOW_BINARY;
    // On success execv does not return, so the lines below run only on failure: ec tells of an
    // unreadable link, errno of a failed exec.
    if (!ec) ::execv(window.c_str(), argv);
    std::fprintf(stderr, "pawnroll: cannot start the window game %s: %s\n", window.c_str(),
                 ec ? ec.message().c_str() : std::strerror(errno));
    return 1;
#else
    (void)options;
    (void)argv;
    return std::nullopt;
#endif
}

std::unique_ptr<Backend> MakeBackend(const AppOptions& options) {
#ifdef PAWNROLL_HAS_DESKTOP
    // An "sdl" request without a display drops to headless with no message.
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
    // The cast gives null for the headless backend, which then gets the reason below.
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

// The handler keeps a reference to the runner, which must outlive any call to it. It returns the
// reason for a failure, or empty text on success.
void AddScreenshotCommand(Driver& driver, GameRunner& runner) {
    driver.AddCommand("screenshot", [&runner](const Driver::Json& req, Driver::Json& out) {
        // The order matters: the key must exist before it is indexed, and be text before get,
        // which throws on another type.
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
