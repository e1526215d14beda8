/*
 * Plays automated games from the command line and reports their results: a single run in this
 * process, many seeds in child processes, or a sweep of table variants over the same seeds.
 * RunAutoplay checks the options and picks the path. RunMany and RunSweep turn their work into a
 * list of Task for RunTasks, which starts this same program once per task and reads the results
 * back from files. A single run goes to PlayAutoplay, which plays session after session on one
 * data folder, with a new GameRunner each time and a fake clock moved on in between. It changes
 * process-wide write settings and restores them before returning.
 */
#include "app/autoplay/autoplay.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "app/autoplay/autoplay_series.h"
#include "app/autoplay/autoplayer.h"
#include "app/autoplay/sweep_grid.h"
#include "app/backend_headless.h"
#include "app/config_command.h"
#include "app/driver/driver.h"
#include "app/driver/hooks.h"
#include "app/game_runner.h"
#include "app/hand_over.h"
#include "content/config_table.h"
#include "content/settings_defaults.h"
#include "core/config.h"
#include "core/game_manager.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/clock.h"
#include "platform/cpus.h"
#include "platform/pure/bounded_file.h"
#include "platform/pure/date_time.h"
#include "platform/settings.h"

namespace app {
namespace {

using Json = AutoplayReport::Json;
using Clock = std::chrono::steady_clock;

// Without --clock a run starts on a fixed Monday morning, so that a seed repeats exactly.
constexpr const char* kDefaultClock = "2026-01-05T09:00:00";
// Rolls played between two progress reports.
constexpr long kChunk = 25;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Prints a progress line on a terminal, at most five times a second.
class Progress {
  public:
    // Only a terminal gets progress lines, so a redirected standard error is not filled with
    // escape sequences.
    explicit Progress(std::ostream& err) : err_(err), on_(isatty(STDERR_FILENO) == 1) {}
    ~Progress() { Done(); }
    // Clears the line, before the report is printed.
    void Done() {
        // The carriage return goes back to column one and the escape sequence erases to the end of
        // the line. Nothing is written when no line was shown.
        if (shown_) err_ << "\r\033[K" << std::flush;
        shown_ = false;
    }
    void Show(const std::string& line) {
        // A line that comes too soon is dropped, not queued; the next one carries newer figures
        // anyway.
        if (!on_ || Since(last_) < 0.2) return;
        last_ = Clock::now();
        shown_ = true;
        err_ << "\r\033[K" << line << std::flush;
    }

  private:
    std::ostream& err_;
    bool on_;
    bool shown_ = false;
    Clock::time_point last_{};
};

// Creates a new folder and returns its path, or an empty string on failure, which callers must
// test. The caller owns the folder and has to remove it.
std::string TempFolder(const std::string& what) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("pawnroll-" + what + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so afterwards the pattern is the name of the
    // folder it made.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// A file that cannot be opened reads as an empty string. RunTasks relies on this for a child that
// ended before writing its files.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One line per run of --runs.
std::string RunLine(const Json& r) {
    char line[256];
    // The division by 100 turns hundredths into whole units: a cash value of 250 prints as 2.5000.
    std::snprintf(line, sizeof line,
                  "  seed %-6llu rolls %-6ld laps %-5ld gold/roll %-8.1f cash/roll %-8.4f tier %d"
                  "  %.0f rolls/s\n",
                  static_cast<unsigned long long>(r["seed"].get<uint64_t>()),
                  r["rolls"].get<long>(), r["laps"].get<long>(), r["gold"]["perRoll"].get<double>(),
                  r["cash"]["perRoll"].get<double>() / 100, r["tierReached"].get<int>(),
                  r["rollsPerSecond"].get<double>());
    return line;
}

// One child process: a seed of a table (a sweep's variant, or the one table of --runs).
struct Task {
    uint64_t seed = 1;
    int run = 1;             // the run's number in the series
    std::string configFile;  // "" for the built-in table
    std::string variant;     // a sweep's edits
    // A task whose child was never waited for keeps -1 and so counts as failed.
    int status = -1;         // the child's exit status
    Json report;             // its report; null when it printed none
};

// The options every child of `options` is given, but for the seed, the table and the files.
std::vector<std::string> ChildOptions(const AppOptions& options) {
    // Options left empty are not passed on, so a child falls back to its own defaults just as this
    // process would.
    std::vector<std::string> args;
    if (!options.player.empty()) args.insert(args.end(), {"--player", options.player});
    if (!options.policy.empty()) args.insert(args.end(), {"--policy", options.policy});
    if (!options.clock.empty()) args.insert(args.end(), {"--clock", options.clock});
    for (const std::string& s : options.sets)
        args.insert(args.end(), {"--set", s});
    return args;
}

// Runs every task in a child process, `jobs` at a time; their series rows go to `series`
// in the order of the tasks. The number of runs that failed.
int RunTasks(const AppOptions& options, const std::string& exe, std::vector<Task>& tasks, int jobs,
             std::ostream* series, std::ostream& err) {
    const int count = int(tasks.size());
    // The runs' files are kept only when the user named a folder and this is not a sweep;
    // otherwise they live in a temporary folder that is removed at the end.
    const bool keep = !options.dataDir.empty() && !options.sweep;
    const std::filesystem::path base = keep ? options.dataDir : TempFolder("runs");
    if (base.empty()) {
        err << "pawnroll: autoplay: no temporary folder for the runs\n";
        // Nothing could be started, so all the tasks count as failed.
        return count;
    }
    std::error_code ec;
    // The children's output files are opened directly inside this folder, and opening a file does
    // not create its parent.
    std::filesystem::create_directories(base, ec);
    // The range covers the whole series, not one child's seed. Tasks with seeds 5, 6 and 7 give
    // "5-7"; a sweep repeats the same seeds per variant, so its first and last task give the same
    // text.
    std::string seeds;
    if (!tasks.empty())
        seeds = std::to_string(tasks.front().seed) + "-" + std::to_string(tasks.back().seed);
    if (!options.seriesSeeds.empty()) seeds = options.seriesSeeds;
    // A range only makes sense when the seeds lie between the first and the last. Unsigned seeds
    // that wrap past the largest value to 0 do not, and the range is then dropped, even one given
    // by the options.
    for (const Task& t : tasks)
        if (t.seed < tasks.front().seed || t.seed > tasks.back().seed) seeds.clear();

    // Maps a child's process id to its task's index, because children may finish in any order.
    std::map<pid_t, int> running;
    int next = 0, done = 0;
    Progress progress(err);
    // Starts task i. Its data folder is run-i under the base, with run-i.csv, run-i.json and
    // run-i.err beside it; the collecting loop below builds the same names again, so the two must
    // stay in step.
    auto start = [&](int i) {
        Task& task = tasks[size_t(i)];
        const std::string dir = (base / ("run-" + std::to_string(i))).string();
        std::vector<std::string> args = {exe,          "--headless",
                                         "--autoplay", std::to_string(options.autoplay),
                                         "--seed",     std::to_string(task.seed),
                                         "--json",     "--data-dir",
                                         dir};
        for (std::string& a : ChildOptions(options))
            args.push_back(std::move(a));
        // The temporary folder is deleted afterwards, so the child is told that its saves need not
        // reach the disk.
        if (!keep) args.push_back("--scratch");
        if (!task.configFile.empty()) args.insert(args.end(), {"--config", task.configFile});
        if (series) {
            args.insert(args.end(), {"--series", dir + ".csv", "--series-run",
                                     std::to_string(task.run), "--series-seeds", seeds});
            // A variant is played from a temporary file, so the name of the table it was made from
            // is passed along for ProvenanceOf to record.
            if (!task.variant.empty())
                args.insert(args.end(), {"--series-variant", task.variant, "--series-table",
                                         TableName(options.configFile)});
        }
        const std::string outPath = dir + ".json", errPath = dir + ".err";
        const pid_t pid = fork();
        // The child's output goes to files rather than pipes, so the parent need not keep reading
        // while children run. The opened descriptors close on exec, while the copies made by dup2
        // stay open as standard output and error.
        if (pid == 0) {
            const int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (o < 0 || e < 0 || dup2(o, STDOUT_FILENO) < 0 || dup2(e, STDERR_FILENO) < 0)
                _exit(127);
            // The pointers refer to the strings in args, which must stay unchanged until execv;
            // the list has to end with a null pointer.
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            // Reached only when execv failed. _exit is used rather than exit so that the child
            // does not flush output buffers copied from the parent, which would print that text
            // twice.
            _exit(127);
        }
        // No child exists to wait for, so the task is counted as done here; otherwise the loop
        // below would never reach its total.
        if (pid < 0) {
            task.status = 127;
            ++done;
            return;
        }
        running[pid] = i;
    };
    // Fills the free slots, then waits for one child to end, which frees a slot for the next task.
    // With tasks to run, jobs must be at least 1, or nothing would ever start.
    while (done < count) {
        while (next < count && int(running.size()) < jobs)
            start(next++);
        // Nothing is running when the started tasks all failed to fork. They are already in the
        // done count, so the loop condition decides, without a wait for a child that does not
        // exist.
        if (running.empty()) continue;
        int ws = 0;
        const pid_t pid = waitpid(-1, &ws, 0);
        // Waiting failed, so the loop gives up; tasks still marked as running keep their status of
        // -1 and are reported as failures below.
        if (pid < 0) break;
        auto it = running.find(pid);
        // A child that was not started here is none of this loop's business and must not raise the
        // done count.
        if (it == running.end()) continue;
        // A child killed by a signal gets 128 plus the signal's number, as in a shell: signal 9
        // becomes 137.
        tasks[size_t(it->second)].status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
        running.erase(it);
        ++done;
        progress.Show("autoplay: " + std::to_string(done) + "/" + std::to_string(count) +
                      " runs done");
    }

    progress.Done();
    int failed = 0;
    // Results are gathered after the waiting is over and by index, so the output does not depend
    // on which child finished first.
    for (int i = 0; i < count; ++i) {
        Task& task = tasks[size_t(i)];
        const std::filesystem::path dir = base / ("run-" + std::to_string(i));
        if (series) {
            // Each run's rows after its header, in the order of the tasks.
            const std::string rows = ReadAll(dir.string() + ".csv");
            // Each child writes its own header line, but OpenSeries has already put one in the
            // combined file. Text without a line break holds no rows and adds nothing.
            const size_t eol = rows.find('\n');
            if (eol != std::string::npos) *series << rows.substr(eol + 1);
        }
        Json r;
        try {
            // An empty or cut-off file makes the parser throw; the null that follows marks the run
            // as having no report.
            r = Json::parse(ReadAll(dir.string() + ".json"));
        } catch (const std::exception&) {
            r = nullptr;
        }
        // Success needs both a zero exit status and a JSON object. A child that exits with 0 but
        // prints no report still fails.
        if (task.status != 0 || !r.is_object()) {
            ++failed;
            std::string why = ReadAll(dir.string() + ".err");
            // The error inside the report is preferred to the child's standard error text, which
            // is used only when the report names none.
            if (r.is_object() && r.contains("error")) why = r["error"].get<std::string>();
            err << "pawnroll: autoplay: the run with seed " << task.seed
                << (task.variant.empty() ? "" : " of " + task.variant) << " failed (exit "
                << task.status << "): " << why << "\n";
        }
        // A failed run that still printed a report keeps it, so what it played before the error
        // enters the figures.
        if (r.is_object()) task.report = std::move(r);
    }
    if (!keep) std::filesystem::remove_all(base, ec);
    // The flush brings out write errors, such as a full disk, that buffering would hide. It adds
    // one failure of its own, so the result can exceed the number of tasks.
    if (series && !(*series << std::flush)) {
        err << "pawnroll: autoplay: the series " << options.series << " could not be written\n";
        ++failed;
    }
    return failed;
}

// Tasks without a report are skipped, so the result can be shorter than the task list and its
// positions do not match task indexes.
std::vector<Json> Reports(const std::vector<Task>& tasks) {
    std::vector<Json> reports;
    for (const Task& t : tasks)
        if (t.report.is_object()) reports.push_back(t.report);
    return reports;
}

// --runs K: K seeds in child processes, as many at a time as there are CPUs to use.
int RunMany(const AppOptions& options, const std::string& exe, std::ostream* series,
            std::ostream& out, std::ostream& err) {
    const uint64_t seed = options.seedGiven ? options.seed : 1;
    std::vector<Task> tasks(size_t(options.runs));
    for (int i = 0; i < options.runs; ++i) {
        // Runs use consecutive seeds: starting at 5, four runs play 5, 6, 7 and 8.
        tasks[size_t(i)].seed = seed + uint64_t(i);
        tasks[size_t(i)].run = i + 1;
        tasks[size_t(i)].configFile = options.configFile;
    }
    const int jobs = std::min(options.runs, options.jobs > 0 ? options.jobs : plat::UsableCpus());
    const int failed = RunTasks(options, exe, tasks, jobs, series, err);
    const std::vector<Json> reports = Reports(tasks);
    // With no report at all there is nothing to summarise, and the JSON output gets an empty
    // object instead.
    const Json spread = reports.empty() ? Json::object() : AutoplayReport::Spread(reports);
    if (options.json) {
        out << Json{{"runs", reports}, {"spread", spread}}.dump(2) << "\n";
    } else {
        out << "autoplay: " << options.runs << " runs of " << options.autoplay << " rolls, seeds "
            << seed << " to " << seed + uint64_t(options.runs) - 1 << ", " << jobs
            << " at a time\n";
        for (const Json& r : reports)
            out << RunLine(r);
        if (!reports.empty()) {
            AutoplayReport::WriteHeadline(reports, out);
            AutoplayReport::WriteSpreadText(spread, reports.size(), out);
        }
    }
    return failed ? 1 : 0;
}

}  // namespace

std::string PlayAutoplay(const AutoplayRun& run, AutoplayReport& report) {
    // Seed and policy are filled in before the first possible failure, so a report that comes with
    // an error still says which run it was.
    report.seed = run.seed;
    report.policy = run.policy.ToText();
    const auto first = plat::DateTime::Parse(run.clock.empty() ? kDefaultClock : run.clock);
    if (!first) return "--clock: not a date and time of the form YYYY-MM-DDTHH:MM:SS: " + run.clock;
    const Clock::time_point wallStart = Clock::now();
    std::string dataDir = run.dataDir, error;
    const bool temporary = dataDir.empty();
    if (temporary) dataDir = TempFolder("autoplay");
    if (dataDir.empty()) return "no temporary folder for the save";
    // Saves into a folder thrown away after the run need not reach the disk, nor be whole if
    // the run is cut short.
    const bool scratch = temporary || run.scratch;
    // This setting and the next belong to the whole process. From here on errors leave the loop
    // with break rather than return, so that the lines after it restore both and remove the
    // temporary folder.
    plat::SetDurableWrites(!scratch);
    if (scratch) plat::SetThrowAwayFolder(dataDir);

    plat::DateTime now = *first, lastQuit = *first;
    report.firstStart = *first;
    long emptySessions = 0;
    // The loop has no fixed count: it ends on an error or when the wanted rolls have been played.
    for (long session = 0; error.empty(); ++session) {
        AppOptions o;
        o.backend = "headless";
        o.undrawn = true;
        o.dataDir = dataDir;
        o.throwAwayFolder = scratch;
        o.clock = now.ToText();
        // Gives each session its own repeatable seed: run seed 2 in session 3 gives 2000006 + 3 =
        // 2000009. Neighbouring run seeds lie 1000003 apart, so their sessions do not share seeds
        // until one run has more than a million of them.
        o.seed = run.seed * 1000003ULL + uint64_t(session);
        o.seedGiven = true;
        o.sets = run.sets;
        o.configFile = run.configFile;
        if (session == 0) o.record = run.record;
        // The loaders stay from the first session (the same for every one); each session
        // loads its resources anew, as a game started afresh would.
        o.resourcesRegistered = session > 0;
        // Starts from an empty registry, in step with resourcesRegistered being false for the
        // first session only.
        if (session == 0) eng::Resources::Clear();
        auto runner = std::make_unique<GameRunner>(o);
        if (run.config) runner->SetConfig(run.config);
        if (!runner->Init(std::make_unique<BackendHeadless>(), &error)) {
            // The session is named counting from 1, and Init's own message is kept at the end.
            error = "session " + std::to_string(session + 1) + " could not start: " + error;
            break;
        }
        Driver driver(*runner);
        AddGameDriverHooks(driver, *runner);
        // A non-organic install is told so while the loading screen runs.
        if (run.policy.unlock && session == 0)
            driver.Handle(R"({"cmd":"attribution","network":"Autoplay Network"})");
        Autoplayer player(*runner, driver, run.policy, o.seed, report);
        // Samples carry the game's fake time rather than the real time, along with the config
        // index in force at that moment.
        if (run.series)
            player.SetFlushHook([&run, &report, clock = runner->FakeClock()] {
                run.series->Sample(report, clock->Now(), GameManager::Instance->GetConfigIndex());
            });
        ++report.sessions;
        if (!player.FinishLoading()) error = player.Why();
        if (error.empty() && run.onSession) run.onSession(*runner, player);
        // A session limit of 0 means no limit of its own: the quota becomes the whole run, and the
        // session then ends early only if Play reports something other than Rolled.
        const long quota = run.policy.session > 0 ? run.policy.session : run.rolls;
        while (error.empty() && report.rolls < run.rolls && player.SessionRolls() < quota) {
            // Takes the smallest of the reporting step, the rolls left in the run and those left
            // in the session. A quota of 60 in a long run is played as 25, 25 and 10.
            const long chunk =
                std::min({kChunk, run.rolls - report.rolls, quota - player.SessionRolls()});
            const Autoplayer::Outcome outcome = player.Play(chunk);
            if (outcome == Autoplayer::Outcome::Stuck) error = player.Why();
            if (run.onProgress) run.onProgress(report);
            // Any outcome but Rolled ends this session. Only Stuck is an error; after the others
            // the next session goes on once the time away has passed.
            if (outcome != Autoplayer::Outcome::Rolled) break;
        }
        // Play(0) answers the welcome gift and whatever else the start shows.
        if (error.empty() && run.rolls == 0 && player.Play(0) == Autoplayer::Outcome::Stuck)
            error = player.Why();
        player.Flush();
        report.frames += player.Frames();
        // The clock belongs to the runner, so its time has to be read before the runner is
        // destroyed below.
        lastQuit = runner->FakeClock()->Now();
        driver.Handle(R"({"cmd":"quit"})");
        // The runner is destroyed before the cache is emptied, so no live game is left using the
        // resources. ClearCache, unlike Clear, leaves the loaders registered for the next session.
        runner.reset();
        eng::Resources::ClearCache();
        // Leaving before the time away is added makes the played days end at the last quit.
        if (!error.empty() || report.rolls >= run.rolls) break;
        // Rolling even once resets the count. The limit stops a policy under which no session can
        // roll from looping forever.
        if (player.SessionRolls() > 0)
            emptySessions = 0;
        else if (++emptySessions > 1000)
            error = "1000 sessions in a row without a roll: the policy never gets energy";
        // The next start is counted from the last quit, not from the last start: a quit at 09:10
        // with 28800 seconds away gives a start at 17:10.
        now = lastQuit.AddSeconds(run.policy.away);
    }
    eng::Resources::Clear();
    // Counts elapsed game time from first start to last quit, time away included, in days of 86400
    // seconds; 43200 seconds give 0.5.
    report.daysPlayed = first->SecondsUntil(lastQuit) / 86400.0;
    report.wallSeconds = Since(wallStart);
    report.peakKb = PeakResidentKb();
    plat::SetDurableWrites(true);
    plat::SetThrowAwayFolder({});
    // Only a folder made here is removed; one named by the caller keeps its save, so a later run
    // can continue it.
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    return error;
}

std::optional<AutoplayPolicy> AutoplayPolicyOf(const AppOptions& options, std::ostream& err) {
    // Settings are layered: the defaults, then the named player, then the keys of --policy, then
    // the fill rates of --set.
    AutoplayPolicy base;
    if (!options.player.empty()) {
        auto player = AutoplayPolicy::Player(options.player);
        if (!player) {
            err << "pawnroll: --player: unknown player \"" << options.player
                << "\" (known: " << AutoplayPolicy::PlayerNames() << ")\n";
            return std::nullopt;
        }
        base = *player;
    }
    std::string error;
    auto policy = AutoplayPolicy::Parse(options.policy, base, &error);
    if (!policy) {
        // The parser's message begins with "policy: ", so the two dashes in front complete the
        // option's name.
        err << "pawnroll: --" << error << "\n";
        return std::nullopt;
    }
    // Every --set is checked before anything is played; the settings the headless game
    // leaves to the autoplay player become its fill rates.
    plat::Settings settings(DefaultSettings());
    for (const std::string& s : options.sets) {
        if (!settings.ApplyOverride(s, &error)) {
            err << "pawnroll: --set: " << error << "\n";
            return std::nullopt;
        }
        const std::string key = s.substr(0, s.find('='));
        // Each entry ties a setting to its policy key and to the field it overwrites. Other
        // settings pass the check above and match neither.
        for (const auto& [setting, policyKey, rate] :
             {std::tuple{"ad_rewarded_fill_rate", "fill", &policy->fill},
              std::tuple{"ad_interstitial_fill_rate", "ifill", &policy->ifill}}) {
            if (key != setting) continue;
            // Only the text of --policy is searched, so a rate that comes from the defaults or a
            // named player may still be replaced by --set.
            if (AutoplayPolicy::Gives(options.policy, policyKey)) {
                err << "pawnroll: --set " << setting << " and --policy " << policyKey
                    << "= name the same rate: give one of them\n";
                return std::nullopt;
            }
            *rate = settings.GetDouble(setting);
        }
    }
    return policy;
}

namespace {

SeriesProvenance ProvenanceOf(const AppOptions& options, const AutoplayPolicy& policy,
                              const std::string& configFile, const Config& config) {
    SeriesProvenance p;
    if (!options.player.empty()) p.player = options.player;
    // Marks a player whose values were adjusted: "casual" with a --policy becomes "casual+policy".
    if (!options.policy.empty()) p.player += "+policy";
    p.policy = policy.ToText();
    p.rolls = options.autoplay;
    p.seedFirst = options.seedGiven ? options.seed : 1;
    // A run count of 0 is treated as one run. First seed 5 with four runs gives a last seed of 8.
    p.seedLast = p.seedFirst + uint64_t(std::max(1, options.runs)) - 1;
    unsigned long long first = 0, last = 0;
    char extra = 0;
    // A child plays one seed but records the range of its whole series. The trailing %c catches
    // leftovers: "1-16" converts two values and is accepted, "1-16x" converts three and is not.
    if (std::sscanf(options.seriesSeeds.c_str(), "%llu-%llu%c", &first, &last, &extra) == 2) {
        p.seedFirst = first;
        p.seedLast = last;
    }
    p.table = options.seriesTable.empty() ? TableName(configFile) : options.seriesTable;
    p.tableHash = TableHash(configFile);
    p.variant = options.seriesVariant;
    p.tiers = config.Range.size();
    return p;
}

// Opens the series file and writes its header; false (and why on `err`) when it cannot.
bool OpenSeries(const AppOptions& options, std::ofstream& file, std::ostream& err) {
    // Opening empties an existing file, so callers do this only after their other checks have
    // passed.
    file.open(options.series, std::ios::binary | std::ios::trunc);
    if (!file) {
        err << "pawnroll: autoplay: cannot write the series " << options.series << "\n";
        return false;
    }
    file << AutoplaySeries::Header() << "\n";
    return true;
}

// The median and how many of the runs reached a day figure, as "12.3 (14/16)".
std::string ReachedCell(const std::vector<Json>& reports, size_t tier) {
    std::vector<double> days;
    for (const Json& r : reports) {
        // An index past the end of the tiers stands for the target; RunSweep passes the number of
        // tiers to get that column.
        const Json& at = tier < r["tiers"].size() ? r["tiers"][tier] : r["target"];
        // A negative day means the run never got there. Such runs are left out of the median but
        // still count in the total.
        if (at["reachedAtDay"].get<double>() >= 0) days.push_back(at["reachedAtDay"].get<double>());
    }
    char cell[64];
    std::sort(days.begin(), days.end());
    if (days.empty()) {
        std::snprintf(cell, sizeof cell, "- (0/%zu)", reports.size());
    } else {
        const size_t n = days.size();
        // An even count takes the mean of the two middle values: days 1, 2, 4 and 9 give 3, shown
        // as "3.0 (4/5)" when a fifth run did not get there.
        const double median = n % 2 ? days[n / 2] : (days[n / 2 - 1] + days[n / 2]) / 2;
        std::snprintf(cell, sizeof cell, "%.1f (%zu/%zu)", median, n, reports.size());
    }
    return cell;
}

// `pawnroll sweep EDIT... --autoplay N --runs K`: every variant of the table on the same seeds.
int RunSweep(const AppOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    auto edits = ParseSweepEdits(*options.sweep, &error);
    // Either step can fail and sets the same error text, so one test below covers both. Exit code
    // 2 stands for refused input, 1 for a failure while running.
    auto variants = edits ? SweepVariants(*edits, options.zip, &error) : std::nullopt;
    if (!variants) {
        err << "pawnroll: " << error << "\n";
        return 2;
    }
    std::string baseText(content::ConfigTableJson());
    if (!options.configFile.empty()) {
        // The shift gives a limit of 64 MiB on the table's size.
        auto text = plat::ReadRegularFile(options.configFile, 64 << 20, &error);
        if (!text) {
            err << "pawnroll: " << options.configFile << ": " << error << "\n";
            return 2;
        }
        baseText = *text;
    }
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    const AutoplayReport::Json base = AutoplayReport::Json::parse(baseText, nullptr, false);
    const std::string folder = TempFolder("sweep");
    if (folder.empty()) {
        err << "pawnroll: sweep: no temporary folder for the tables\n";
        return 1;
    }
    std::error_code ec;
    // Each variant's table is made and checked before anything is played.
    std::vector<std::string> files;
    for (size_t i = 0; i < variants->size() && error.empty(); ++i) {
        AutoplayReport::Json table = base;
        for (const auto& [path, value] : (*variants)[i].edits)
            if (!ApplySweepEdit(table, path, value, &error)) break;
        if (!error.empty()) break;
        const std::string file = folder + "/variant-" + std::to_string(i + 1) + ".json";
        // The unnamed stream is closed at the end of this statement, so the file is complete on
        // disk before LoadTable reads it.
        std::ofstream(file) << table.dump(1) << "\n";
        // Catches the loader's messages so that they can be printed after the label of the variant
        // they concern.
        std::ostringstream loaderSays;
        if (!LoadTable(file, loaderSays)) error = (*variants)[i].Label() + ": " + loaderSays.str();
        // The list runs parallel to the variants; the task loop below looks up files[v] by that
        // index.
        files.push_back(file);
    }
    if (!error.empty()) {
        // The loader's text may already end with a line break. The error is known to be non-empty
        // here, so looking at its last character is valid.
        err << "pawnroll: sweep: " << error << (error.back() == '\n' ? "" : "\n");
        std::filesystem::remove_all(folder, ec);
        return 2;
    }
    std::ofstream seriesFile;
    // Opened only once all the tables have been accepted, so a refused sweep leaves an earlier
    // series file as it was.
    if (!options.series.empty() && !OpenSeries(options, seriesFile, err)) {
        std::filesystem::remove_all(folder, ec);
        return 1;
    }
    const uint64_t seed = options.seedGiven ? options.seed : 1;
    std::vector<Task> tasks;
    // Tasks are grouped by variant with seeds rising inside each group. RunTasks depends on this
    // when it takes the seed range from the first and last task.
    for (size_t v = 0; v < variants->size(); ++v)
        for (int i = 0; i < options.runs; ++i) {
            Task t;
            t.seed = seed + uint64_t(i);
            t.run = i + 1;
            t.configFile = files[v];
            t.variant = (*variants)[v].Label();
            tasks.push_back(t);
        }
    const int jobs =
        std::min(int(tasks.size()), options.jobs > 0 ? options.jobs : plat::UsableCpus());
    const auto started = Clock::now();
    // On Linux this path leads to the running program itself, whatever the working directory or
    // search path.
    const int failed = RunTasks(options, "/proc/self/exe", tasks, jobs,
                                options.series.empty() ? nullptr : &seriesFile, err);
    const double wall = Since(started);
    // The children read their tables from this folder, so it may go only after RunTasks has
    // returned.
    std::filesystem::remove_all(folder, ec);

    Json all = Json::array();
    out << std::fixed;
    if (!options.json)
        out << "sweep: " << variants->size() << " variants x " << options.runs << " seeds (" << seed
            << " to " << seed + uint64_t(options.runs) - 1 << ") of " << options.autoplay
            << " rolls, player " << (options.player.empty() ? "default" : options.player) << ", "
            << jobs << " at a time\n"
            << "  days to each tier: median (runs that reached it/runs), elapsed since the first "
               "start\n";
    long rolls = 0;
    for (size_t v = 0; v < variants->size(); ++v) {
        std::vector<Json> reports;
        // Results are matched to variants by label, so the grouping relies on labels being
        // distinct.
        for (const Task& t : tasks)
            if (t.variant == (*variants)[v].Label() && t.report.is_object()) {
                reports.push_back(t.report);
                rolls += t.report["rolls"].get<long>();
            }
        if (options.json) {
            all.push_back(
                {{"variant", (*variants)[v].Label()},
                 {"runs", reports},
                 {"spread", reports.empty() ? Json::object() : AutoplayReport::Spread(reports)}});
            continue;
        }
        out << "  " << (*variants)[v].Label() << "\n   ";
        if (reports.empty()) {
            out << " no run finished\n";
            continue;
        }
        // The first report sets the number of columns for the row. With five tiers it prints tier
        // 1 to tier 4 and then the target; the entry at index 0 is not shown.
        const size_t tiers = reports.front()["tiers"].size();
        for (size_t t = 1; t <= tiers; ++t)
            out << "  " << (t == tiers ? "target " : "tier " + std::to_string(t) + " ")
                << ReachedCell(reports, t);
        const Json spread = AutoplayReport::Spread(reports);
        char line[160];
        std::snprintf(line, sizeof line,
                      "\n    median per roll: gold %.1f, cash %.4f; videos shown per run %.0f\n",
                      spread["gold.perRoll"]["median"].get<double>(),
                      spread["cash.perRoll"]["median"].get<double>() / 100,
                      spread["ads.videosShown"]["median"].get<double>());
        out << line;
    }
    if (options.json) {
        out << Json{{"variants", all}}.dump(2) << "\n";
    } else {
        char line[160];
        // The last figure divides the overall speed by the number of jobs: 6000 rolls in 3 seconds
        // with 4 jobs show as 2000 and 500. A wall time of 0 prints zeros instead of dividing.
        std::snprintf(line, sizeof line, "  %ld rolls in %.1f s wall: %.0f rolls/s, %.0f per job\n",
                      rolls, wall, wall > 0 ? double(rolls) / wall : 0,
                      wall > 0 ? double(rolls) / wall / jobs : 0);
        out << line;
    }
    return failed ? 1 : 0;
}

}  // namespace

int RunAutoplay(const AppOptions& options, std::ostream& out, std::ostream& err) {
    // Checked here for all three paths, so a bad policy is refused once, before any child starts
    // and fails on it.
    std::optional<AutoplayPolicy> policy = AutoplayPolicyOf(options, err);
    if (!policy) return 2;
    if (options.sweep) return RunSweep(options, out, err);
    // A refused table plays nothing; with --runs it is checked once, here.
    std::shared_ptr<Config> config = LoadTable(options.configFile, err);
    if (!config) return 2;
    // Another game on the folder: refused before anything is played or written.
    if (std::string busy;
        options.runs <= 1 && !options.dataDir.empty() && !FolderFree(options.dataDir, &busy)) {
        // Only a single run is checked, since the children of --runs each play in a run-N folder
        // of their own.
        err << "pawnroll: autoplay: " << busy << "\n";
        return 1;
    }
    std::ofstream seriesFile;
    if (!options.series.empty() && !OpenSeries(options, seriesFile, err)) return 1;
    std::ostream* series = options.series.empty() ? nullptr : &seriesFile;
    if (options.runs > 1) return RunMany(options, "/proc/self/exe", series, out, err);

    eng::Log::SetEcho(false);
    AutoplayRun run;
    run.config = config;
    run.rolls = options.autoplay;
    run.seed = options.seedGiven ? options.seed : 1;
    run.policy = *policy;
    run.dataDir = options.dataDir;
    run.clock = options.clock;
    run.sets = options.sets;
    run.scratch = options.scratch;
    Progress progress(err);
    // The callback refers to run and progress in this function, which both outlive the call to
    // PlayAutoplay.
    run.onProgress = [&](const AutoplayReport& r) {
        progress.Show("autoplay: " + std::to_string(r.rolls) + "/" + std::to_string(run.rolls) +
                      " rolls, session " + std::to_string(r.sessions));
    };
    AutoplayReport report;
    // The sampler must live until its rows are written below, because run holds only a plain
    // pointer to it.
    std::optional<AutoplaySeries> days;
    if (series) {
        days.emplace(options.seriesRun, run.seed,
                     ProvenanceOf(options, *policy, options.configFile, *config));
        run.series = &*days;
    }
    std::string error = PlayAutoplay(run, report);
    progress.Done();
    // Rows are written even after an error, so the days played until then are kept. The flush
    // comes first so that the test below sees any write failure.
    if (days) *series << days->Rows() << std::flush;
    if (series && !*series) {
        // Said once, as the run's own error.
        if (error.empty()) error = "the series " + options.series + " could not be written";
    }
    if (options.json) {
        Json j = report.ToJson();
        // RunTasks in a parent process reads this field as the reason for the failure.
        if (!error.empty()) j["error"] = error;
        out << j.dump(2) << "\n";
    } else {
        report.WriteText(out);
    }
    if (!error.empty()) err << "pawnroll: autoplay: " << error << "\n";
    return error.empty() ? 0 : 1;
}

}  // namespace app
