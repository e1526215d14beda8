/*
 * Plays a recording by rebuilding what it started from (save record, seed, window size, tuning
 * table) in a scratch folder and stepping a GameRunner frame by frame. The loop stops at the
 * tape's end, a limit, a closed window or the first divergence. A tape played to its end mark then
 * has its end state checked; a run stopped under --until passes the live game to the driver
 * instead.
 */
#include "app/replay.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <thread>

#include "app/backend_factory.h"
#include "app/driver/driver.h"
#include "app/driver/hooks.h"
#include "app/game_runner.h"
#include "content/config_table.h"
#include "engine/time.h"
#include "platform/pure/bounded_file.h"

namespace app {
namespace {

// The scratch folder a replay plays in; gone with the replay.
struct Scratch {
    // Empty until the folder has been made, so an early return removes nothing.
    std::filesystem::path path;
    ~Scratch() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// Where the tuning table of the recording comes from; empty when it is the built-in one.
// Sets *error when the replay cannot have the same table.
std::string TableFor(const plat::TapeHeader& h, const AppOptions& options,
                     const std::filesystem::path& scratch, std::ostream& err, std::string* error) {
    if (h.configName == "built-in") {
        // A different built-in table is only worth a note: the replay still runs, and the
        // divergence check decides.
        if (h.configHash != DigestText(content::ConfigTableJson()))
            err << "pawnroll: note: the recording played the built-in tuning table of build "
                << h.build << ", which differs from this build's; expect a divergence\n";
        return {};
    }
    // A table kept in the recording wins over --config, which is then not read.
    if (!h.configText.empty()) {
        const auto file = scratch / "config.json";
        if (auto why = plat::WritePrivateFileAtomic(file, h.configText)) {
            *error = "cannot write the recording's tuning table: " + *why;
            return {};
        }
        return file.string();
    }
    // Too big to keep in the recording: the user hands the same file in.
    if (options.configFile.empty()) {
        *error = "the recording played the tuning table " + h.configName +
                 ", which is too big to keep in it: give that file with --config";
        return {};
    }
    std::string why;
    // The size limit passed is 64 MiB (64 x 1048576 = 67108864 bytes). The digest decides, not the
    // file's name, so a renamed copy of the right table is accepted.
    auto text = plat::ReadRegularFile(options.configFile, 64u << 20, &why);
    if (!text || DigestText(*text) != h.configHash) {
        *error = "--config " + options.configFile +
                 " is not the tuning table the recording played (" + h.configName + ")";
        return {};
    }
    return options.configFile;
}

}  // namespace

int RunReplay(const AppOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    auto reader = std::make_unique<plat::TapeReader>();
    std::string error;
    if (!reader->Open(options.replay, &error)) {
        err << "pawnroll: " << error << "\n";
        return 2;
    }
    // A copy, because the reader moves into the session below while the header is still needed.
    const plat::TapeHeader header = reader->Header();
    if (header.build != PAWNROLL_VERSION)
        err << "pawnroll: note: recorded by pawnroll " << header.build << "; this is "
            << PAWNROLL_VERSION << ": a change between the two may show as a divergence\n";

    // A replay never plays on the player's record.
    Scratch scratch;
    std::string tmpl = (std::filesystem::temp_directory_path() / "pawnroll-replay-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl holds the real folder name afterwards.
    if (!mkdtemp(tmpl.data())) {
        err << "pawnroll: cannot make a scratch folder for the replay\n";
        return 1;
    }
    // From here on every return removes the folder. scratch is declared before the runner, so the
    // runner is destroyed first and its folder outlives it.
    scratch.path = tmpl;
    // Without a record in the header no save file is written, and the game starts in a folder that
    // has none.
    if (header.record) {
        if (auto why = plat::WritePrivateFileAtomic(scratch.path / "data", *header.record)) {
            err << "pawnroll: cannot write the recording's record: " << *why << "\n";
            return 1;
        }
    }
    // The recording's values replace the command line's wherever they would change the play;
    // clearing record keeps the replay from being recorded itself.
    AppOptions o = options;
    o.dataDir = scratch.path.string();
    o.record.clear();
    o.sets.clear();
    o.uris.clear();
    o.seed = header.seed;
    o.seedGiven = true;
    // A size of 0 in the header means none to restore, and the command line's width and height
    // stay.
    o.windowWidth = header.windowWidth > 0 ? header.windowWidth : o.windowWidth;
    o.windowHeight = header.windowHeight > 0 ? header.windowHeight : o.windowHeight;
    o.configFile = TableFor(header, options, scratch.path, err, &error);
    // An empty path stands for the built-in table as well as for a failure, so the error text is
    // what tells them apart.
    if (!error.empty()) {
        err << "pawnroll: " << error << "\n";
        return 1;
    }

    GameRunner runner(o);
    runner.SetReplay(Session::Replay(std::move(reader)));
    if (!runner.Init(MakeBackend(o), &error)) {
        err << "pawnroll: the replay could not start: " << error << "\n";
        return 1;
    }
    Session& session = *runner.session();
    const bool window = !runner.Headless();
    // Zero or a negative speed counts as 1, which also keeps the division below from dividing by
    // zero.
    const double speed = options.speed > 0 ? options.speed : 1;
    const auto wallStart = std::chrono::steady_clock::now();
    bool ended = false;
    while (session.Divergence().empty()) {
        // Both limits are tested before a frame runs, so --frames 0 plays nothing.
        if (options.until >= 0 && eng::Time::realtimeSinceStartup() >= options.until) break;
        if (options.frames >= 0 && session.Frames() >= static_cast<uint64_t>(options.frames)) break;
        if (!runner.Frame()) {
            // Set only when the tape runs out; the other ways out of the loop skip the end checks
            // below.
            ended = true;
            break;
        }
        if (window) {
            if (runner.backend().CloseRequested()) break;
            // The tape's own pace, times --speed.
            const auto due = wallStart + std::chrono::duration<double>(
                                             eng::Time::realtimeSinceStartup() / speed);
            // The due time counts from the start of the replay, not from the last frame, so a slow
            // frame is caught up instead of delaying all later ones. At speed 2, the frame at 10 s
            // of play is due 5 s after the start.
            std::this_thread::sleep_until(due);
        }
    }
    plat::TapeReader& tape = *session.Reader();
    const uint64_t frames = session.Frames();
    if (ended && session.Divergence().empty()) {
        // Damage is tested first and fails the replay; a tape that was merely cut short still
        // counts as a match up to the cut.
        if (!tape.Error().empty()) {
            err << "pawnroll: the recording is damaged after frame " << frames << ": "
                << tape.Error() << "\n";
            return 1;
        }
        if (tape.Cut()) {
            err << "pawnroll: the recording ends at frame " << frames
                << ": it was cut short (the game stopped while recording)\n";
        } else if (tape.End()) {
            // When the end mark carries the flag the game quits first, so CheckEnd sees the state
            // after quitting.
            if (tape.End()->flag) runner.Quit();
            if (std::string differs = session.CheckEnd(runner); !differs.empty()) {
                err << "pawnroll: the replay diverged at its end (frame " << frames
                    << "): " << differs << "\n";
                return 1;
            }
        }
    }
    if (!session.Divergence().empty()) {
        err << "pawnroll: the replay diverged at " << session.Divergence() << "\n";
        return 1;
    }
    // Under --until standard output is left to the driver, so the report goes to the error stream.
    std::ostream& report = options.until >= 0 ? err : out;
    report << "replay: " << frames << " frames, " << eng::Time::realtimeSinceStartup()
           << " s of play, matched the recording"
           << (!ended       ? ""
               : tape.Cut() ? " up to where it was cut"
                            : " to its end")
           << "\n";
    // A tape that ends before --until is reached leaves no game to go on with, and the driver is
    // not started.
    if (options.until >= 0 && !ended) {
        // A developer goes on from here with the driver; the tape is left behind.
        session.LeaveTape();
        Driver driver(runner);
        AddGameDriverHooks(driver, runner);
        AddScreenshotCommand(driver, runner);
        return driver.Run(in, out);
    }
    // The end mark may have made the game quit already; it must not quit twice.
    if (!runner.Quitting()) runner.Quit();
    return 0;
}

}  // namespace app
