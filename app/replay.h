#pragma once
// `pawnroll --replay FILE`: plays a recorded session back, in the window or headless, from the
// tape alone, and checks the game's state against the recording as it goes.
#include <iosfwd>

#include "app/app_options.h"

namespace app {

// Returns the exit code: 0 when the replay matched the recording to its end (or to
// --until, where the driver then takes over on `in` and `out`), 1 when it diverged or
// could not start, 2 for a file that is no recording this build can read.
int RunReplay(const AppOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace app
