#pragma once
// A second start of the window game on a folder another game holds: its links go to that
// game (none: that game's window comes to the front) and this start ends.
#include <iosfwd>
#include <optional>
#include <string>

#include "app/app_options.h"

namespace app {

// The exit code when another game holds the folder (0: handed over, 1: it did not answer);
// nothing when this start is the only game there.
std::optional<int> HandToRunningGame(const AppOptions& options, std::ostream& err);

// What a start that must not hand over (the driver, autoplay) says of a folder another game
// holds.
std::string FolderTakenMessage(const std::string& folder);

// Autoplay and the driver check the folder before anything is played or written: false
// with that message when another game holds it.
bool FolderFree(const std::string& folder, std::string* error);

}  // namespace app
