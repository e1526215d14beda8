#pragma once
#include <iosfwd>

#include "app/app_options.h"

namespace app {
// A short headless game: a player taps through loading and a few rolls, and the report is
// printed on `out`. It always plays in a scratch folder, so a demo never touches the
// player's own save; with --data-dir it starts from a copy of that folder's record.
// Returns the exit code.
int RunHeadlessDemo(const AppOptions& options, std::ostream& out, std::ostream& err);
}  // namespace app
