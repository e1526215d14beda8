#pragma once
// Picks the backend by name; the only place that knows the desktop backend exists.
#include <memory>
#include <string>

#include "app/app_options.h"
#include "app/backend.h"

namespace app {

class GameRunner;

// A display to open a window on, and a build with the desktop backend.
bool DesktopAvailable();
std::unique_ptr<Backend> MakeBackend(const AppOptions& options);
// The window's last frame as a PNG; false (with a message on stderr) where there is none.
bool WriteScreenshot(GameRunner& runner, const std::string& path);

}  // namespace app
