#pragma once
// Picks the backend by name; the only place that knows the desktop backend exists.
#include <memory>
#include <optional>
#include <string>

#include "app/app_options.h"
#include "app/backend.h"

namespace app {

class Driver;
class GameRunner;

// A display to open a window on, and a build with the desktop backend.
bool DesktopAvailable();
// `pawnroll` itself links no display, sound or GL library, so that its headless paths start
// quickly: where the options want the window, it becomes `pawnroll-window` beside it (same
// arguments, same process). Nothing when the options run here; an exit code when the window
// binary cannot be started.
std::optional<int> StartWindowBinary(const AppOptions& options, char** argv);
std::unique_ptr<Backend> MakeBackend(const AppOptions& options);
// The window's last frame as a PNG; false where there is none, with the reason in `error`
// (on stderr without it).
bool WriteScreenshot(GameRunner& runner, const std::string& path, std::string* error = nullptr);
// The driver's `screenshot` request.
void AddScreenshotCommand(Driver& driver, GameRunner& runner);

}  // namespace app
