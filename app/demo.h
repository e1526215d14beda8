#pragma once
#include <iosfwd>

namespace app {
class GameRunner;
// A short headless run: loading, a few rolls, a summary on `out`. Returns the exit code.
int RunHeadlessDemo(GameRunner& runner, std::ostream& out);
}  // namespace app
