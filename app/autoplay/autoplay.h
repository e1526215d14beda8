#pragma once
// `pawnroll --headless --autoplay N [--seed S] [--policy ...] [--json] [--runs K]
// [--config FILE] [--series FILE.csv]`: a player plays N rolls through the real game,
// session after session on one data folder with the local clock moved on while the app is
// closed, and a report of the economy is printed. With --runs K, K seeds are played in as
// many processes as the machine has cores and the spread of every figure is reported.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/autoplay/autoplay_policy.h"
#include "app/autoplay/autoplay_report.h"

class Config;

namespace app {

class Autoplayer;
class AutoplaySeries;
class GameRunner;

struct AutoplayRun {
    long rolls = 0;
    uint64_t seed = 1;
    AutoplayPolicy policy;
    std::string dataDir;               // the player's folder; it is continued when it holds a save
    std::string clock;                 // the local time of the first start
    std::shared_ptr<Config> config;    // the tuning table; null: the game's own choice
    std::vector<std::string> sets;     // settings overrides, KEY=VALUE, for every session
    bool scratch = false;              // dataDir is a throw-away folder: no flush to the disk
    std::string configFile;            // the file `config` came from, for a recording
    std::string record;                // the first session's recording goes to this file
    AutoplaySeries* series = nullptr;  // sampled whenever the board is free
    // Called at every session start with the new runner and its player (after loading).
    std::function<void(GameRunner&, Autoplayer&)> onSession;
    // Called now and then with the rolls played so far.
    std::function<void(const AutoplayReport&)> onProgress;
};

// Plays the run; an error text when a session could not start or the game got stuck (the
// report then holds what was played until then).
std::string PlayAutoplay(const AutoplayRun& run, AutoplayReport& report);

// The policy of --player and --policy, with the ad fill settings of --set as its fill rates
// (where --policy does not give them: both is refused); every --set is checked. Nothing, and
// the message on `err`, when they are refused.
std::optional<AutoplayPolicy> AutoplayPolicyOf(const AppOptions& options, std::ostream& err);

// The command: prints the report (or the spread of --runs) on `out`; returns the exit code.
int RunAutoplay(const AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
