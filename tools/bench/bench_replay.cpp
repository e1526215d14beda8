// Recording and replaying: what the tape writer costs a window frame (uneven frame times, a
// state check every 300 frames left out), and how fast a recorded session replays headless.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "app/app_options.h"
#include "app/replay.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/pure/session_tape.h"

namespace {

void BM_TapeWriterWindowFrame(benchmark::State& state) {
    plat::TapeWriter writer;
    writer.Begin(plat::TapeHeader{});
    std::mt19937 rng(3);
    int64_t frames = 0;
    for (auto _ : state) {
        writer.Frame((160 + static_cast<int>(rng() % 16)) / 10000.0);
        ++frames;
    }
    state.counters["bytes/frame"] =
        benchmark::Counter(double(writer.Size()) / double(frames > 0 ? frames : 1));
}
BENCHMARK(BM_TapeWriterWindowFrame);

// The tests' recorded sessions, replayed headless: frames per second of replay.
void BM_ReplaySession(benchmark::State& state) {
    const std::filesystem::path tape =
        std::filesystem::path(PAWNROLL_SOURCE_DIR) / "tests/e2e/sessions/clock_midnight.pawnrec";
    if (!std::filesystem::exists(tape)) return state.SkipWithError("no recorded session");
    eng::Log::SetEcho(false);
    app::AppOptions o;
    o.backend = "headless";
    o.replay = tape.string();
    int64_t frames = 0;
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out, err;
        eng::Resources::Clear();
        if (app::RunReplay(o, in, out, err) != 0) return state.SkipWithError(err.str().c_str());
        // "replay: N frames, ..."
        frames += std::stoll(out.str().substr(out.str().find(' ') + 1));
    }
    eng::Resources::Clear();
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplaySession)->Unit(benchmark::kMillisecond);

}  // namespace
