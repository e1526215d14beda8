/*
 * Lets an automatic player play the game headless and reports the result. RunAutoplay checks the
 * policy and the tuning table and opens the series file, then either plays one seed in this
 * process through PlayAutoplay or hands several seeds to RunMany, which starts this same program
 * once per seed and gathers each child's JSON and CSV from files. PlayAutoplay divides a run into
 * sessions: each one builds a new GameRunner on the same data folder, plays up to its quota,
 * quits, and moves the simulated clock on by the policy's time away. The report is shared by all
 * sessions of a run, and its roll count decides when the run ends.
 */
#include "app/autoplay.h"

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
#include <vector>

#include "app/autoplay_series.h"
#include "app/autoplayer.h"
#include "app/backend_headless.h"
#include "app/config_command.h"
#include "app/driver.h"
#include "app/driver/hooks.h"
#include "app/game_runner.h"
#include "core/game_manager.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/clock.h"
#include "platform/date_time.h"

namespace app {
namespace {

using Json = AutoplayReport::Json;
using Clock = std::chrono::steady_clock;

// Without --clock a run starts on a fixed Monday morning, so that a seed repeats exactly.
constexpr const char* kDefaultClock = "2026-01-05T09:00:00";
// Rolls played between two progress reports.
constexpr long kChunk = 25;

// Uses the steady clock, so setting the system time during a run does not disturb the result.
double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Prints a progress line on a terminal, at most five times a second.
class Progress {
  public:
    // The terminal test looks at the process's standard error, not at `err`, so `err` is expected
    // to write there. When it is redirected, Show prints nothing.
    explicit Progress(std::ostream& err) : err_(err), on_(isatty(STDERR_FILENO) == 1) {}
    ~Progress() { Done(); }
    // Clears the line, before the report is printed.
    void Done() {
        // Returns to the start of the line and erases to its end. After that `shown_` is false, so
        // a second call, such as the destructor's after an explicit one, writes nothing.
        if (shown_) err_ << "\r\033[K" << std::flush;
        shown_ = false;
    }
    void Show(const std::string& line) {
        // A line that comes too early is dropped, not queued, so the last state of a run may never
        // appear.
        if (!on_ || Since(last_) < 0.2) return;
        last_ = Clock::now();
        shown_ = true;
        err_ << "\r\033[K" << line << std::flush;
    }

  private:
    std::ostream& err_;
    bool on_;
    bool shown_ = false;
    // Starts at the clock's epoch, so that the first line is normally not held back by the time
    // limit.
    Clock::time_point last_{};
};

// mkdtemp creates the folder and replaces the six X in place, so it needs a writable buffer.
// Returns an empty string on failure; otherwise the caller has to remove the folder.
std::string TempFolder(const std::string& what) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("pawnroll-" + what + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// A file that is missing or cannot be read gives an empty string. RunMany relies on this: empty
// text fails to parse as JSON and has no line end to copy rows after.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One line per run of --runs.
std::string RunLine(const Json& r) {
    char line[256];
    // `r` must be a full report, because a lookup in a const Json cannot add a missing key. The
    // cash figure is divided by 100 for display, so 1234 per roll prints as 12.3400.
    std::snprintf(line, sizeof line,
                  "  seed %-6llu rolls %-6ld laps %-5ld gold/roll %-8.1f cash/roll %-8.4f tier %d"
                  "  %.0f rolls/s\n",
                  static_cast<unsigned long long>(r["seed"].get<uint64_t>()),
                  r["rolls"].get<long>(), r["laps"].get<long>(), r["gold"]["perRoll"].get<double>(),
                  r["cash"]["perRoll"].get<double>() / 100, r["tierReached"].get<int>(),
                  r["rollsPerSecond"].get<double>());
    return line;
}

// --runs K: K seeds in child processes, as many at a time as there are cores.
int RunMany(const AppOptions& options, const std::string& exe, std::ostream* series,
            std::ostream& out, std::ostream& err) {
    const int runs = options.runs;
    // Run i plays seed + i: from seed 5, three runs play 5, 6 and 7.
    const uint64_t seed = options.seedGiven ? options.seed : 1;
    // A folder named by the user keeps the data and output files of every run; a temporary one is
    // deleted after the reports are read.
    const bool keep = !options.dataDir.empty();
    const std::filesystem::path base = keep ? options.dataDir : TempFolder("runs");
    if (base.empty()) {
        err << "pawnroll: autoplay: no temporary folder for the runs\n";
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    // hardware_concurrency may return 0 when the number is unknown, and with no job allowed the
    // loop below would never start a run.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int jobs = std::min<int>(runs, int(cores));

    std::map<pid_t, int> running;
    // A run that is never waited for keeps -1, which counts as a failure when the results are
    // read.
    std::vector<int> status(size_t(runs), -1);
    int next = 0, done = 0;
    Progress progress(err);
    // Starts run i. Its data folder is `run-<i>`, and its `.json`, `.err` and `.csv` files lie
    // beside that folder, where the loop after the waiting finds them by the same names.
    auto start = [&](int i) {
        const std::string dir = (base / ("run-" + std::to_string(i))).string();
        // The child gets no `--runs`, so it plays its one seed itself and starts no further
        // processes. An option of the parent reaches it only if it is added to this list.
        std::vector<std::string> args = {exe,          "--headless",
                                         "--autoplay", std::to_string(options.autoplay),
                                         "--seed",     std::to_string(seed + uint64_t(i)),
                                         "--json",     "--data-dir",
                                         dir};
        if (!options.policy.empty()) args.insert(args.end(), {"--policy", options.policy});
        if (!options.clock.empty()) args.insert(args.end(), {"--clock", options.clock});
        if (!options.configFile.empty()) args.insert(args.end(), {"--config", options.configFile});
        // Each child writes a series file of its own, so rows of parallel runs cannot mix. The run
        // number counts from 1: run 0 passes `--series-run 1`.
        if (!options.series.empty())
            args.insert(args.end(),
                        {"--series", dir + ".csv", "--series-run", std::to_string(i + 1)});
        const std::string outPath = dir + ".json", errPath = dir + ".err";
        const pid_t pid = fork();
        if (pid == 0) {
            // Close-on-exec applies to these two descriptors; the copies that dup2 makes on
            // standard output and standard error do not inherit it and stay open in the new
            // program.
            const int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (o < 0 || e < 0 || dup2(o, STDOUT_FILENO) < 0 || dup2(e, STDERR_FILENO) < 0)
                _exit(127);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        // A failed fork counts as finished with status 127. Otherwise `done` would never reach
        // `runs` and the loop would not end.
        if (pid < 0) {
            status[size_t(i)] = 127;
            ++done;
            return;
        }
        running[pid] = i;
    };
    while (done < runs) {
        while (next < runs && int(running.size()) < jobs)
            start(next++);
        // Reached when every start just tried has failed: there is no child to wait for, so the
        // loop condition is tested again.
        if (running.empty()) continue;
        int ws = 0;
        const pid_t pid = waitpid(-1, &ws, 0);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        // A child killed by a signal gets 128 plus its number, as in a shell: signal 9 is stored
        // as 137.
        status[size_t(it->second)] = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
        running.erase(it);
        ++done;
        progress.Show("autoplay: " + std::to_string(done) + "/" + std::to_string(runs) +
                      " runs done");
    }

    progress.Done();
    std::vector<Json> reports;
    int failed = 0;
    // Goes by run index, not by the order in which the children finished, so the output is in seed
    // order however the runs were scheduled.
    for (int i = 0; i < runs; ++i) {
        const std::filesystem::path dir = base / ("run-" + std::to_string(i));
        if (series) {
            // Each run's rows after its header, in the order of the seeds.
            const std::string rows = ReadAll(dir.string() + ".csv");
            // The child's first line is its header, which RunAutoplay has already written once to
            // the common file.
            const size_t eol = rows.find('\n');
            if (eol != std::string::npos) *series << rows.substr(eol + 1);
        }
        Json r;
        try {
            r = Json::parse(ReadAll(dir.string() + ".json"));
        } catch (const std::exception&) {
            r = nullptr;
        }
        // A run fails on a non-zero exit or without a readable JSON object. The reason in the
        // report's "error" field is preferred over the child's error output.
        if (status[size_t(i)] != 0 || !r.is_object()) {
            ++failed;
            std::string why = ReadAll(dir.string() + ".err");
            if (r.is_object() && r.contains("error")) why = r["error"].get<std::string>();
            err << "pawnroll: autoplay: the run with seed " << seed + uint64_t(i)
                << " failed (exit " << status[size_t(i)] << "): " << why << "\n";
        }
        // A run that failed midway still counts in the spread if it left a report, so `reports`
        // and `failed` can overlap.
        if (r.is_object()) reports.push_back(r);
    }
    if (!keep) std::filesystem::remove_all(base, ec);
    // The flush brings out write errors that the stream's buffer would otherwise hide until after
    // the result is returned.
    if (series && !(*series << std::flush)) {
        err << "pawnroll: autoplay: the series " << options.series << " could not be written\n";
        ++failed;
    }

    const Json spread = reports.empty() ? Json::object() : AutoplayReport::Spread(reports);
    if (options.json) {
        out << Json{{"runs", reports}, {"spread", spread}}.dump(2) << "\n";
    } else {
        out << "autoplay: " << runs << " runs of " << options.autoplay << " rolls, seeds " << seed
            << " to " << seed + uint64_t(runs) - 1 << ", " << jobs << " at a time\n";
        for (const Json& r : reports)
            out << RunLine(r);
        if (!reports.empty()) AutoplayReport::WriteSpreadText(spread, reports.size(), out);
    }
    return failed ? 1 : 0;
}

}  // namespace

// Returns an empty string on success, otherwise the reason. Once the clock and the folder are
// accepted, later errors leave the loop instead of returning, so the closing figures are filled in
// and a temporary folder is removed.
std::string PlayAutoplay(const AutoplayRun& run, AutoplayReport& report) {
    report.seed = run.seed;
    report.policy = run.policy.ToText();
    const auto first = plat::DateTime::Parse(run.clock.empty() ? kDefaultClock : run.clock);
    if (!first) return "--clock: not a date and time of the form YYYY-MM-DDTHH:MM:SS: " + run.clock;
    const Clock::time_point wallStart = Clock::now();
    std::string dataDir = run.dataDir, error;
    const bool temporary = dataDir.empty();
    if (temporary) dataDir = TempFolder("autoplay");
    if (dataDir.empty()) return "no temporary folder for the save";

    // `lastQuit` begins at the first start, so a run whose first session cannot start reports 0
    // days played.
    plat::DateTime now = *first, lastQuit = *first;
    report.firstStart = *first;
    long emptySessions = 0;
    for (long session = 0; error.empty(); ++session) {
        AppOptions o;
        o.backend = "headless";
        o.dataDir = dataDir;
        o.clock = now.ToText();
        // Gives each session a seed of its own that repeats exactly: seed 1 yields 1000003,
        // 1000004 and so on, seed 2 starts at 2000006. An overflow of the unsigned type simply
        // wraps around.
        o.seed = run.seed * 1000003ULL + uint64_t(session);
        o.seedGiven = true;
        eng::Resources::Clear();
        auto runner = std::make_unique<GameRunner>(o);
        // Handed over before Init, so that the start already runs with this table. Without one the
        // runner is left as it was built.
        if (run.config) runner->SetConfig(run.config);
        if (!runner->Init(std::make_unique<BackendHeadless>(), &error)) {
            error = "session " + std::to_string(session + 1) + " could not start: " + error;
            break;
        }
        Driver driver(*runner);
        AddGameDriverHooks(driver, *runner);
        // A non-organic install is told so while the loading screen runs.
        if (run.policy.unlock && session == 0)
            driver.Handle(R"({"cmd":"attribution","network":"Autoplay Network"})");
        Autoplayer player(*runner, driver, run.policy, o.seed, report);
        // The hook uses this session's clock and the current GameManager, so it may run only while
        // the runner exists. That is why Flush is called before the quit below.
        if (run.series)
            player.SetFlushHook([&run, &report, clock = runner->FakeClock()] {
                run.series->Sample(report, clock->Now(), GameManager::Instance->GetConfigIndex());
            });
        ++report.sessions;
        if (!player.FinishLoading()) error = player.Why();
        if (error.empty() && run.onSession) run.onSession(*runner, player);
        // A session limit of 0 or less means no limit: the whole run may then take place in one
        // session.
        const long quota = run.policy.session > 0 ? run.policy.session : run.rolls;
        while (error.empty() && report.rolls < run.rolls && player.SessionRolls() < quota) {
            // With 100 rolls and 40 per session, the chunks are 25 and 15, again 25 and 15, and
            // then 20 in the third session. The loop relies on the player adding its rolls to
            // `report`.
            const long chunk =
                std::min({kChunk, run.rolls - report.rolls, quota - player.SessionRolls()});
            const Autoplayer::Outcome outcome = player.Play(chunk);
            if (outcome == Autoplayer::Outcome::Stuck) error = player.Why();
            if (run.onProgress) run.onProgress(report);
            // An outcome other than Rolled ends the session; only Stuck is an error and ends the
            // whole run.
            if (outcome != Autoplayer::Outcome::Rolled) break;
        }
        // Play(0) answers the welcome gift and whatever else the start shows.
        if (error.empty() && run.rolls == 0 && player.Play(0) == Autoplayer::Outcome::Stuck)
            error = player.Why();
        player.Flush();
        report.frames += player.Frames();
        // The clock belongs to this session, so the time must be read before the runner is
        // destroyed.
        lastQuit = runner->FakeClock()->Now();
        driver.Handle(R"({"cmd":"quit"})");
        // The runner goes before the resources are cleared. `player` and `driver` were built on it
        // and live until the end of the loop body, so whatever is called on them from here on must
        // not reach into the runner.
        runner.reset();
        eng::Resources::Clear();
        if (!error.empty() || report.rolls >= run.rolls) break;
        // Guards against an endless run: if no session rolls, the total never grows. One session
        // with a roll resets the count; setting `error` ends the loop through its condition.
        if (player.SessionRolls() > 0)
            emptySessions = 0;
        else if (++emptySessions > 1000)
            error = "1000 sessions in a row without a roll: the policy never gets energy";
        // The next session starts after the time away: with `away=3600` one simulated hour passes
        // between quitting and starting again.
        now = lastQuit.AddSeconds(run.policy.away);
    }
    // Covers the simulated time from the first start to the last quit, including the hours away
    // between sessions.
    report.daysPlayed = first->SecondsUntil(lastQuit) / 86400.0;
    report.wallSeconds = Since(wallStart);
    report.peakKb = PeakResidentKb();
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    return error;
}

// Returns 0 when all went well, 1 when a run or an output failed, and 2 when the policy or the
// table is refused before anything is played.
int RunAutoplay(const AppOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    auto policy = AutoplayPolicy::Parse(options.policy, &error);
    if (!policy) {
        err << "pawnroll: --" << error << "\n";
        return 2;
    }
    // A refused table plays nothing; with --runs it is checked once, here.
    std::shared_ptr<Config> config = LoadTable(options.configFile, err);
    if (!config) return 2;
    std::ofstream seriesFile;
    if (!options.series.empty()) {
        // Opened before playing, so a path that cannot be written is refused at once and not after
        // a long run.
        seriesFile.open(options.series, std::ios::binary | std::ios::trunc);
        if (!seriesFile) {
            err << "pawnroll: autoplay: cannot write the series " << options.series << "\n";
            return 1;
        }
        seriesFile << AutoplaySeries::Header() << "\n";
    }
    std::ostream* series = options.series.empty() ? nullptr : &seriesFile;
    // On Linux this path leads to the running program itself, so the children run the same binary
    // whatever the working directory or the name it was called by.
    if (options.runs > 1) return RunMany(options, "/proc/self/exe", series, out, err);

    eng::Log::SetEcho(false);
    AutoplayRun run;
    run.config = config;
    run.rolls = options.autoplay;
    run.seed = options.seedGiven ? options.seed : 1;
    run.policy = *policy;
    run.dataDir = options.dataDir;
    run.clock = options.clock;
    Progress progress(err);
    // Captures `progress` and `run` by reference; both outlive the call of PlayAutoplay below, the
    // only place where it is used.
    run.onProgress = [&](const AutoplayReport& r) {
        progress.Show("autoplay: " + std::to_string(r.rolls) + "/" + std::to_string(run.rolls) +
                      " rolls, session " + std::to_string(r.sessions));
    };
    AutoplayReport report;
    std::optional<AutoplaySeries> days;
    if (series) {
        days.emplace(options.seriesRun, run.seed, TableName(options.configFile));
        // Points into `days`, which must therefore stay in place until PlayAutoplay returns.
        run.series = &*days;
    }
    error = PlayAutoplay(run, report);
    progress.Done();
    // The rows are collected in memory and written after the play, also when it ended in an error,
    // so the days sampled until then are kept.
    if (days) *series << days->Rows() << std::flush;
    if (series && !*series) {
        err << "pawnroll: autoplay: the series " << options.series << " could not be written\n";
        // An error from the play itself comes first and is not replaced by this one.
        if (error.empty()) error = "the series could not be written";
    }
    if (options.json) {
        Json j = report.ToJson();
        // RunMany reads this key from a child's output to explain a failed run. The figures
        // reached so far are printed along with it.
        if (!error.empty()) j["error"] = error;
        out << j.dump(2) << "\n";
    } else {
        report.WriteText(out);
    }
    if (!error.empty()) err << "pawnroll: autoplay: " << error << "\n";
    return error.empty() ? 0 : 1;
}

}  // namespace app
