#include "app/app_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

namespace app {

std::optional<AppOptions> ParseOptions(int argc, char** argv, int& exitCode) {
    AppOptions o;
    exitCode = 0;
    // `pawnroll save show FILE` takes its own words, untouched by the game's options.
    if (argc >= 2 && std::string(argv[1]) == "save") {
        o.saveArgs = std::vector<std::string>(argv + 2, argv + argc);
        return o;
    }
    if (argc >= 2 && std::string(argv[1]) == "config") {
        o.configArgs = std::vector<std::string>(argv + 2, argv + argc);
        return o;
    }
    // A desktop URL-scheme handler passes a bare link as the only argument.
    if (argc == 2 && std::string(argv[1]).rfind("pawnroll:", 0) == 0) {
        o.uris.push_back(argv[1]);
        return o;
    }
    CLI::App cli{"Pawnroll: roll the die, walk the board, collect the rewards."};
    bool headless = false;
    cli.add_flag("--headless", headless, "Run without a window (a short demo, or the driver)");
    cli.add_option("--backend", o.backend, "Backend by name: sdl or headless")
        ->check(CLI::IsMember({"sdl", "headless"}));
    cli.add_flag("--drive", o.drive, "Automation driver: JSON lines on stdin and stdout");
    auto* seed = cli.add_option("--seed", o.seed, "Seed of the random draws");
    cli.add_option("--clock", o.clock,
                   "Start the local clock at YYYY-MM-DDTHH:MM:SS (headless or --drive)");
    cli.add_option("--data-dir", o.dataDir, "Folder for the save file and logs");
    cli.add_option("--set", o.sets, "Override a setting: KEY=VALUE (repeatable)");
    cli.add_option("--uri", o.uris, "Deliver a deep link (repeatable)");
    auto* autoplay =
        cli.add_option("--autoplay", o.autoplay, "Play this many rolls headless and report")
            ->check(CLI::NonNegativeNumber);
    cli.add_option("--policy", o.policy,
                   "Autoplay choices: fill=0.9,ifill=0.9,watch=0.5,confirm=1,buy=1,signin=1,"
                   "session=40,away=3600,unlock=0 (any subset)");
    cli.add_flag("--json", o.json, "Print the autoplay report as JSON");
    cli.add_option("--runs", o.runs, "Autoplay this many seeds (from --seed on), one per core")
        ->check(CLI::PositiveNumber);
    cli.add_option("--config", o.configFile,
                   "Tuning table from this JSON file (see `pawnroll config show`)");
    cli.add_option("--series", o.series,
                   "Autoplay: write one CSV row per played day per run to this file")
        ->needs(autoplay);
    // Only --runs passes this to the processes it starts.
    cli.add_option("--series-run", o.seriesRun)->group("")->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the window after --frames");
    cli.add_option("--frames", o.frames, "Frames to run before quitting")
        ->check(CLI::PositiveNumber);
    std::string size;
    cli.add_option("--size", size, "Window size in pixels, WIDTHxHEIGHT (default 540x960)")
        ->check([](const std::string& v) -> std::string {
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 1 ||
                h < 1 || w > 8192 || h > 8192)
                return "not WIDTHxHEIGHT with sizes from 1 to 8192: " + v;
            return {};
        });
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = cli.exit(e);
        return std::nullopt;
    }
    if (headless) o.backend = "headless";
    if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &o.windowWidth, &o.windowHeight);
    o.seedGiven = seed->count() > 0;
    return o;
}

}  // namespace app
