// A whole roll in the headless game, frames stepped as fast as they come: the choice of the
// value, the prediction, the throw until the die rests and the pawn's walk.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "app/backend_headless.h"
#include "app/game_runner.h"
#include "core/game_manager.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/time.h"

namespace {

void BM_WholeRoll(benchmark::State& state) {
    eng::Log::SetEcho(false);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("pawnroll-bench-roll-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    app::AppOptions options;
    options.backend = "headless";
    options.dataDir = dir.string();
    options.seed = 5;
    options.seedGiven = true;
    options.clock = "2026-03-10T12:00:00";
    auto runner = std::make_unique<app::GameRunner>(options);
    std::string error;
    if (!runner->Init(std::make_unique<app::BackendHeadless>(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Past the loading screen.
    for (int i = 0; i < 600; ++i)
        runner->Frame();
    GameManager* gm = GameManager::Instance;

    long frames = 0;
    for (auto _ : state) {
        // As the roll button leaves things; the landing's panels are not answered.
        gm->canRollDice = true;
        gm->canGetExtraBonus = false;
        eng::Time::SetTimeScale(5);
        gm->RollDice();
        while (eng::Time::timeScale() != 2) {
            runner->Frame();
            ++frames;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/roll"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    runner.reset();
    eng::Resources::Clear();
    eng::Log::TakeLines();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WholeRoll)->Unit(benchmark::kMillisecond);

}  // namespace
