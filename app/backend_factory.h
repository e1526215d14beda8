#pragma once
// Picks the backend by name; the only place that knows the desktop backend exists.
#include <memory>
#include <string>

#include "app/app_options.h"
#include "app/backend.h"

namespace app {

class Driver;
class GameRunner;

// A display to open a window on, and a build with the desktop backend.
bool DesktopAvailable();
std::unique_ptr<Backend> MakeBackend(const AppOptions& options);
// The window's last frame as a PNG; false where there is none, with the reason in `error`
// (on stderr without it).
bool WriteScreenshot(GameRunner& runner, const std::string& path, std::string* error = nullptr);
// The driver's `screenshot` request.
void AddScreenshotCommand(Driver& driver, GameRunner& runner);

}  // namespace app
