#pragma once
// The command line of the `pawnroll` binary.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    std::string backend = "sdl";  // "sdl" or "headless"
    bool drive = false;           // JSON lines on stdin/stdout
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string clock;  // YYYY-MM-DDTHH:MM:SS for the headless clock
    std::string dataDir;
    std::vector<std::string> sets;  // KEY=VALUE
    std::vector<std::string> uris;  // deep links
    int autoplay = -1;
    std::string player;         // a named player model: casual, regular, spender
    std::string policy;         // the autoplay player's choices, key=value,... (over the player's)
    bool json = false;          // the autoplay report as JSON
    int runs = 1;               // autoplay runs, one seed each, spread over the cores
    std::string configFile;     // the tuning table from this JSON file instead of the built-in one
    std::string series;         // autoplay: one CSV row per played day per run
    int seriesRun = 1;          // the run number written in the series (set for --runs' children)
    std::string seriesSeeds;    // "FIRST-LAST": the seed range of the series (set for children)
    std::string seriesVariant;  // the sweep's variant written in the series (set for children)
    std::string seriesTable;    // the table's name in the series, when not --config's file's
    bool undrawn = false;       // no frame is ever drawn (autoplay): looks skip their work
    bool scratch = false;       // the data folder is the caller's throw-away one (--runs' children)
    bool throwAwayFolder = false;  // set by autoplay alone: its own scratch folder, locked by none
    bool resourcesRegistered = false;  // set by autoplay alone: the resources' loaders are in place
    int jobs = 0;                      // runs at a time; 0: one per CPU this process may use
    // `pawnroll sweep EDIT... [--zip]`: table edits PATH=V1,V2,... played as variants.
    std::optional<std::vector<std::string>> sweep;
    bool zip = false;    // the sweep's value lists are paired, not crossed
    std::string record;  // --record FILE: the session's recording goes there
    std::string replay;  // --replay FILE
    double until = -1;   // --until SECONDS: the replay stops there and the driver takes over
    double speed = 1;    // --speed X: a window replay's pace
    std::string screenshot;
    int frames = -1;
    int windowWidth = 540, windowHeight = 960;
    // `pawnroll save ...`: the words after "save".
    std::optional<std::vector<std::string>> saveArgs;
    // `pawnroll config ...`: the words after "config".
    std::optional<std::vector<std::string>> configArgs;
};

// Parses argv. On --help or --version (written to `out`) or a usage error (written to `err`),
// returns nothing and sets `exitCode`: 0 for help and version, 2 for a usage error.
std::optional<AppOptions> ParseOptions(int argc, char** argv, int& exitCode, std::ostream& out,
                                       std::ostream& err);

}  // namespace app
