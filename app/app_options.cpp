/*
 * Turns argv into an AppOptions, or into an exit code with its text already written to one of the
 * two streams. CLI11 fills the fields while it parses; rules that depend on several options or on
 * their values are checked afterwards, and a refusal is thrown as a CLI11 error so that a single
 * handler reports both kinds. The words of the subcommands collect in locals and reach the
 * optional fields of the result only once everything is accepted, so a set optional tells the
 * caller which command was chosen.
 */
#include "app/app_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cstdio>
#include <iostream>

#include "platform/pure/date_time.h"

namespace app {
namespace {

// At most this much of a bad value is quoted back.
std::string Excerpt(const std::string& v) {
    // The limit counts bytes: 40 pass unchanged, 41 come back as the first 40 plus three dots.
    return v.size() <= 40 ? v : v.substr(0, 40) + "...";
}

// A whole number from `low` to INT_MAX, refused in words (CLI11's own range text prints a
// double's limits, 309 digits of them).
CLI::Validator WholeNumber(int low) {
    // CLI11 calls the function with the raw text: an empty result accepts it, anything else is the
    // error message. The last argument is the value's name in the help.
    return CLI::Validator(
        [low](std::string& v) -> std::string {
            long long n = 0;
            // from_chars takes no leading blank or plus sign and reports empty or oversized input
            // through `ec`. The test on `end` refuses trailing characters, as in `12x`. Reading
            // into a long long lets 3000000000 parse as a number and then fail the comparison with
            // INT_MAX, instead of being cut to an int.
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec == std::errc() && end == v.data() + v.size() && n >= low && n <= INT_MAX)
                return {};
            return "must be a whole number from " + std::to_string(low) + " to " +
                   std::to_string(INT_MAX) + ", not " + Excerpt(v);
        },
        "N");
}

// Only checks the form. The option keeps its text, and whoever uses it parses it again.
CLI::Validator LocalTime() {
    return CLI::Validator(
        [](std::string& v) -> std::string {
            if (plat::DateTime::Parse(v)) return {};
            return "must be a date and time of the form YYYY-MM-DDTHH:MM:SS, not " + Excerpt(v);
        },
        "YYYY-MM-DDTHH:MM:SS");
}

// `pawnroll save` or `pawnroll config` with no command of its own, or with words left over.
std::string GroupError(const CLI::App& group) {
    std::string names;
    // With a filter that accepts everything, get_subcommands lists the commands defined in the
    // group; without an argument, as below, it lists those found on the command line.
    for (const CLI::App* sub : group.get_subcommands([](const CLI::App*) { return true; }))
        names += (names.empty() ? "" : ", ") + sub->get_name();
    const std::string command = "`pawnroll " + group.get_name() + "`";
    const bool chosen = !group.get_subcommands().empty();
    // The recursive form also collects words left over inside the chosen command, such as a second
    // file after `show FILE`.
    const std::vector<std::string> extra = group.remaining(true);
    // Surplus words are reported before a missing command: `pawnroll save foo` gives "foo was not
    // expected after `pawnroll save`; its commands: show, write".
    if (!extra.empty())
        return Excerpt(extra.front()) + " was not expected after " + command +
               (chosen ? "" : "; its commands: " + names);
    if (!chosen) return command + " needs a command: " + names;
    return {};
}

// Game options do not apply to a subcommand: refuse them instead of dropping them.
std::string GameOptionBeside(const CLI::App& cli, const std::string& command) {
    // Looks at the top-level options alone and names the first one used: `pawnroll --seed 3 save
    // show FILE` is refused because of `--seed`. A game option written after `save` is not seen
    // here; it stays among the group's leftover words, which GroupError refuses.
    for (const CLI::Option* opt : cli.get_options())
        if (opt->count() > 0 && opt->get_name() != "--help" && opt->get_name() != "--version")
            return opt->get_name() + " is a game option; `pawnroll " + command +
                   "` takes none of them";
    return {};
}

}  // namespace

std::optional<AppOptions> ParseOptions(int argc, char** argv, int& exitCode, std::ostream& out,
                                       std::ostream& err) {
    AppOptions o;
    exitCode = 0;
    // A desktop URL-scheme handler passes a bare link as the only argument.
    if (argc == 2 && std::string(argv[1]).rfind("pawnroll:", 0) == 0) {
        // The link skips CLI11, which would refuse a bare word that names no command. All other
        // fields keep their defaults.
        o.uris.push_back(argv[1]);
        return o;
    }
    // Options are bound by reference to fields of `o` and to locals of this function, so each
    // bound variable must stay in place until parse has run. The returned option pointers are kept
    // where a later rule or count needs them.
    CLI::App cli{"Pawnroll: roll the die, walk the board, collect the rewards.", "pawnroll"};
    cli.set_version_flag("--version", "pawnroll " PAWNROLL_VERSION);
    bool headless = false;
    // Kept in its own variable so that it can be applied after parsing and win over `--backend`,
    // whichever comes first on the line.
    auto* headlessFlag =
        cli.add_flag("--headless", headless, "Run without a window (a short demo, or the driver)");
    auto* backend = cli.add_option("--backend", o.backend, "Backend by name: sdl or headless")
                        ->check(CLI::IsMember({"sdl", "headless"}));
    auto* drive =
        cli.add_flag("--drive", o.drive, "Automation driver: JSON lines on stdin and stdout");
    auto* seed = cli.add_option("--seed", o.seed, "Seed of the random draws");
    cli.add_option("--clock", o.clock,
                   "Start the local clock at YYYY-MM-DDTHH:MM:SS (headless or --drive)")
        ->check(LocalTime());
    cli.add_option("--data-dir", o.dataDir, "Folder for the save file and logs");
    cli.add_option("--set", o.sets, "Override a setting: KEY=VALUE (repeatable)");
    auto* uri = cli.add_option("--uri", o.uris, "Deliver a deep link (repeatable)");
    // The default of -1 means autoplay was not asked for. The validator refuses negative numbers,
    // so -1 cannot be typed, and 0 is a real request: a start without rolls.
    auto* autoplay =
        cli.add_option("--autoplay", o.autoplay, "Play this many rolls headless and report")
            ->check(WholeNumber(0));
    cli.add_option("--player", o.player,
                   "Autoplay player model: casual, regular or spender (docs/economy.md)")
        ->needs(autoplay);
    cli.add_option("--policy", o.policy,
                   "Autoplay choices: fill=0.9,ifill=0.9,watch=0.5,confirm=1,buy=1,signin=1,"
                   "session=40,away=3600,unlock=0 (any subset; over the --player's)")
        ->needs(autoplay);
    cli.add_option("--jobs", o.jobs, "Autoplay runs at a time (default: the CPUs it may use)")
        ->check(WholeNumber(1))
        ->needs(autoplay);
    cli.add_flag("--json", o.json, "Print the autoplay report as JSON")->needs(autoplay);
    cli.add_option("--runs", o.runs, "Autoplay this many seeds (from --seed on), one per core")
        ->check(WholeNumber(1))
        ->needs(autoplay);
    cli.add_option("--config", o.configFile,
                   "Tuning table from this JSON file (see `pawnroll config show`)");
    cli.add_option("--series", o.series,
                   "Autoplay: write one CSV row per played day per run to this file")
        ->needs(autoplay);
    // Only --runs passes this to the processes it starts.
    cli.add_option("--series-run", o.seriesRun)->group("")->check(WholeNumber(1));
    // An empty group name hides an option from the help; it is still parsed.
    cli.add_option("--series-seeds", o.seriesSeeds)->group("");
    cli.add_option("--series-variant", o.seriesVariant)->group("");
    cli.add_option("--series-table", o.seriesTable)->group("");
    cli.add_flag("--scratch", o.scratch)->group("");
    auto* record = cli.add_option("--record", o.record,
                                  "Record the session into FILE, a new file (the window, the "
                                  "headless demo or --drive)");
    auto* replay = cli.add_option("--replay", o.replay,
                                  "Replay the recorded session FILE (in the window, or with "
                                  "--headless) and check it against the recording");
    // Zero is a valid stopping point, which is why the field's default for "not given" is -1.
    cli.add_option("--until", o.until,
                   "Replay: stop after SECONDS of play and hand over to the driver (stdin/stdout)")
        ->check(CLI::Range(0.0, 1e9))
        ->needs(replay);
    cli.add_option("--speed", o.speed, "Replay in the window at X times the recorded pace")
        ->check(CLI::Range(0.01, 1000.0))
        ->needs(replay);
    // In CLI11 an exclusion works both ways, so one call per pair is enough.
    record->excludes(replay);
    // The exclusion covers the `--headless` flag alone. `--backend headless` depends on the
    // option's value, so it is checked after parsing.
    auto* screenshot =
        cli.add_option("--screenshot", o.screenshot, "Write a PNG of the window after --frames")
            ->excludes(headlessFlag);
    auto* frames = cli.add_option("--frames", o.frames, "Frames to run before quitting")
                       ->check(WholeNumber(1));
    std::string size;
    auto* sizeOpt =
        cli.add_option("--size", size, "Window size in pixels, WIDTHxHEIGHT (default 540x960)")
            ->check([](const std::string& v) -> std::string {
                int w = 0, h = 0;
                char x = 0, extra = 0;
                // Exactly three conversions must succeed. `540x960` gives three; `540x960p` also
                // fills `extra` and gives four; `540x` stops at two. The separator is read as any
                // character and then compared, so `540*960` fails on `x`.
                if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' ||
                    w < 1 || h < 1 || w > 8192 || h > 8192)
                    return "not WIDTHxHEIGHT with sizes from 1 to 8192: " + Excerpt(v);
                return {};
            });
    // The driver runs its own frames and takes its own screenshots; autoplay has no window.
    for (CLI::Option* opt : {frames, screenshot})
        opt->excludes(drive)->excludes(autoplay);
    for (CLI::Option* opt : {drive, uri, sizeOpt, record, replay})
        opt->excludes(autoplay);
    for (CLI::Option* opt : {drive, uri, screenshot})
        opt->excludes(replay);

    // `save` and `config` take their own words, untouched by the game's options.
    std::vector<std::string> words;
    auto* save = cli.add_subcommand("save", "Read or write a save file");
    // Must come before the group's commands are added, because they inherit it. CLI11 then leaves
    // unknown words in place for GroupError to word the refusal, instead of raising its own error.
    save->allow_extras();
    // Both commands store their FILE here; the command's name is added to it after parsing.
    std::string saveFile;
    save->add_subcommand("show", "Print the save file FILE as JSON")
        ->add_option("FILE", saveFile, "The save file")
        ->required();
    save->add_subcommand("write", "Write the save file FILE from the JSON on standard input")
        ->add_option("FILE", saveFile, "The save file")
        ->required();
    auto* config = cli.add_subcommand("config", "Show or check a tuning table");
    config->allow_extras();
    std::string configPath;
    config->add_subcommand("show", "Print the built-in tuning table as JSON");
    config
        ->add_subcommand("check",
                         "Check the tuning table FILE: exit 0 accepted, 2 refused (every error "
                         "listed)")
        ->add_option("FILE", configPath, "The tuning table")
        ->required();
    // `sweep` takes the edits; the autoplay options around them are the game's.
    auto* sweep = cli.add_subcommand(
        "sweep", "Autoplay every variant of the tuning table on the same seeds (docs/economy.md)");
    // Options that `sweep` does not know are handed to the parent, so `pawnroll sweep EDIT
    // --autoplay 100` sets the game's own `--autoplay`.
    sweep->fallthrough();
    std::vector<std::string> edits;
    sweep
        ->add_option("EDIT", edits,
                     "PATH=V1,V2,...: a field of the table (such as "
                     "ExtraBonusConfigs[*].maxCashBonus, [*] every row) and its values")
        ->required();
    sweep->add_flag("--zip", o.zip,
                    "Pair the value lists (first with first...) instead of "
                    "crossing them");
    // Set last: subcommands made before it would inherit it.
    cli.footer("Run `pawnroll COMMAND --help` for a command's own options.");

    try {
        cli.parse(argc, argv);
        std::string refused;
        // Leftover words or a missing command are reported ahead of a misplaced game option. The
        // checks below write to the same string, so a single refusal is printed even if several
        // apply.
        for (CLI::App* group : {save, config})
            if (group->parsed()) {
                refused = GroupError(*group);
                if (refused.empty()) refused = GameOptionBeside(cli, group->get_name());
            }
        const bool headlessBackend = headless || o.backend == "headless";
        if (!o.screenshot.empty() && backend->count() > 0 && o.backend == "headless")
            refused = "--screenshot needs a window; it cannot be taken with --backend headless";
        // `--autoplay 0` is enough to permit a clock, since only a negative count means no
        // autoplay.
        if (!o.clock.empty() && !headlessBackend && !o.drive && o.autoplay < 0)
            refused =
                "--clock needs --headless, --drive or --autoplay: the window game keeps "
                "the real time";
        if (sweep->parsed() && o.autoplay < 0)
            refused = "`pawnroll sweep` needs --autoplay N, the rolls of every run";
        // Joins the path of CLI11's own errors, so the message gets the same prefix, usage hint
        // and exit code.
        if (!refused.empty()) throw CLI::ValidationError(refused);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports help and version as parse errors with exit code 0, and exit() prints their
        // text to `out`. Real errors have various codes of their own, which are all turned into 2
        // below.
        if (e.get_exit_code() == 0) {  // --help, --version
            exitCode = cli.exit(e, out, err);
            return std::nullopt;
        }
        err << "pawnroll: " << e.what() << "\nRun `pawnroll --help` for usage.\n";
        exitCode = 2;
        return std::nullopt;
    }
    // got_subcommand throws for a name that was never defined, so this list must match the
    // commands added to `save` above.
    for (const char* name : {"show", "write"})
        if (save->got_subcommand(name)) o.saveArgs = std::vector<std::string>{name, saveFile};
    if (config->got_subcommand("show")) o.configArgs = std::vector<std::string>{"show"};
    if (config->got_subcommand("check"))
        o.configArgs = std::vector<std::string>{"check", configPath};
    if (sweep->parsed()) o.sweep = edits;
    if (headless) o.backend = "headless";
    // The text has already passed the check above, so two plain numbers can be read. Without
    // `--size` the default width and height stay.
    if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &o.windowWidth, &o.windowHeight);
    // Tells an explicit `--seed 0` from no seed at all, for which the value is also 0.
    o.seedGiven = seed->count() > 0;
    return o;
}

}  // namespace app
