// The whole headless game: a frame while idle on the HUD and while a roll is in flight (time
// and heap allocations per frame), autoplay throughput in rolls per second on one core with
// the physics on (drawn, and undrawn as `--autoplay` plays), one coin burst, autoplay's
// sessions (start to teardown), start-up to the first frame, and the tap rule on the HUD.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/autoplay/autoplay.h"
#include "app/autoplay/autoplay_policy.h"
#include "app/autoplay/autoplay_report.h"
#include "app/autoplay/autoplayer.h"
#include "app/backend_headless.h"
#include "app/driver/driver.h"
#include "app/driver/hooks.h"
#include "app/game_runner.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "tools/bench/alloc_counter.h"

namespace {

std::filesystem::path Folder(const char* what) {
    return std::filesystem::temp_directory_path() /
           ("pawnroll-bench-" + std::string(what) + "-" + std::to_string(::getpid()));
}

app::AppOptions Options(const std::filesystem::path& dir) {
    app::AppOptions o;
    o.backend = "headless";
    o.dataDir = dir.string();
    o.seed = 9;
    o.seedGiven = true;
    o.clock = "2026-03-10T12:00:00";
    return o;
}

// A fresh install past its loading screen, played by the autoplay player.
class Game {
  public:
    // `undrawn` as autoplay runs: the looks that only change what is drawn skip their work.
    explicit Game(const char* what, app::AutoplayPolicy policy = {}, bool record = false,
                  bool undrawn = false)
        : dir_(Folder(what)) {
        eng::Log::SetEcho(false);
        std::filesystem::remove_all(dir_);
        eng::Resources::Clear();
        app::AppOptions o = Options(dir_);
        o.undrawn = undrawn;
        std::filesystem::remove(Tape());
        if (record) o.record = Tape();
        runner = std::make_unique<app::GameRunner>(o);
        if (!runner->Init(std::make_unique<app::BackendHeadless>(), &error)) return;
        driver = std::make_unique<app::Driver>(*runner);
        app::AddGameDriverHooks(*driver, *runner);
        player = std::make_unique<app::Autoplayer>(*runner, *driver, policy, 9, report);
        if (!player->FinishLoading() || !player->Settle()) error = player->Why();
    }
    ~Game() {
        player.reset();
        driver.reset();
        runner.reset();
        eng::Resources::Clear();
        eng::Log::TakeLines();
        std::filesystem::remove_all(dir_);
        std::filesystem::remove(Tape());
    }
    // A recording goes beside the folder, into a file of its own.
    std::string Tape() const { return dir_.string() + ".pawnrec"; }
    bool Tap(const char* path) {
        const nlohmann::json request = {{"cmd", "tap"}, {"path", path}};
        return nlohmann::json::parse(driver->Handle(request.dump()))["ok"].get<bool>();
    }

    std::filesystem::path dir_;
    std::string error;
    std::unique_ptr<app::GameRunner> runner;
    std::unique_ptr<app::Driver> driver;
    app::AutoplayReport report;
    std::unique_ptr<app::Autoplayer> player;
};

void AllocationCounters(benchmark::State& state, uint64_t allocations, int64_t frames) {
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(frames > 0 ? frames : 1));
    state.counters["allocs"] = benchmark::Counter(double(allocations));
}

// The HUD alone, the board waiting for a roll: the energy countdown ticks, the props bob.
// With argument 1 the session is recorded (--record): what recording costs a frame.
void BM_GameFrameIdleOnHud(benchmark::State& state) {
    Game game("idle", {}, state.range(0) == 1);
    if (!game.error.empty()) return state.SkipWithError(game.error.c_str());
    // Past every first-time allocation (the first countdown ticks included).
    for (int i = 0; i < 600; ++i)
        game.runner->Frame();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        game.runner->Frame();
    AllocationCounters(state, bench::AllocationCount() - before, state.iterations());
    state.counters["objects"] = double(game.runner->scene().ObjectCount());
}
BENCHMARK(BM_GameFrameIdleOnHud)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The tap rule on the idle HUD without a remembered hit test, as the autoplayer asks it each
// frame it waits for a button: the roll button (hit in front), and a hit test on the board
// in the middle of the screen.
void BM_TapCheckOnHud(benchmark::State& state) {
    Game game("taps");
    if (!game.error.empty()) return state.SkipWithError(game.error.c_str());
    eng::Scene& scene = game.runner->scene();
    const std::vector<eng::GameObject*> rolls = scene.FindAllNamed("btn_Roll");
    if (rolls.size() != 1) return state.SkipWithError("no one roll button");
    const eng::Vec2 board{540, 1200};
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::WhyNotTappable(rolls.front()));
        benchmark::DoNotOptimize(eng::HitTest(scene, board));
    }
    state.counters["objects"] = double(scene.ObjectCount());
}
BENCHMARK(BM_TapCheckOnHud);

// Frames from the roll button to the end of the pawn's walk: the die's flight under the
// physics, its rest test, then the hops. Between rolls (untimed) the landing is answered.
void BM_GameFrameRollInFlight(benchmark::State& state) {
    app::AutoplayPolicy policy;
    policy.watch = 0;
    policy.fill = 1;
    Game game("roll", policy);
    if (!game.error.empty()) return state.SkipWithError(game.error.c_str());
    GameManager* gm = GameManager::Instance;
    uint64_t allocations = 0;
    int64_t rolls = 0;
    bool flying = false;
    for (auto _ : state) {
        if (!flying) {
            state.PauseTiming();
            gm->Player().energy = 50;
            if (!game.player->Settle() || !game.Tap("Canvas/panelRoot/Panel_Game/btn_Roll") ||
                gm->canRollDice) {
                state.SkipWithError("no roll started");
                break;
            }
            flying = true;
            ++rolls;
            state.ResumeTiming();
        }
        const uint64_t before = bench::AllocationCount();
        game.runner->Frame();
        allocations += bench::AllocationCount() - before;
        flying = eng::Time::timeScale() == 5;
    }
    AllocationCounters(state, allocations, state.iterations());
    state.counters["frames/roll"] = benchmark::Counter(double(state.iterations()) / double(rolls));
}
BENCHMARK(BM_GameFrameRollInFlight)->Unit(benchmark::kMicrosecond);

// Whole rolls played by the autoplay player: roll, landing, panels, videos, declines and
// interstitials, with energy bought when it runs out. Items per second are rolls per second.
// With argument 1 no frame is drawn, as in `--autoplay`.
void BM_AutoplayRolls(benchmark::State& state) {
    app::AutoplayPolicy policy;
    policy.fill = 1;
    policy.confirm = 1;
    policy.buy = 1;
    policy.session = 0;
    Game game("autoplay", policy, false, state.range(0) == 1);
    if (!game.error.empty()) return state.SkipWithError(game.error.c_str());
    const long long frames = game.player->Frames();
    for (auto _ : state)
        if (game.player->Play(1) != app::Autoplayer::Outcome::Rolled) {
            state.SkipWithError(game.player->Why().c_str());
            break;
        }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/roll"] =
        benchmark::Counter(double(game.player->Frames() - frames) / double(state.iterations()));
    state.counters["errors"] = double(game.report.errors);
}
BENCHMARK(BM_AutoplayRolls)
    ->ArgName("undrawn")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

// One gold burst on the idle HUD, undrawn as in autoplay: the coins spring out, wait, then
// fly one after another to the counter. Every frame each flying coin's world position is
// carried up through its parents and back; the last coin's arrival ends the burst.
void BM_CoinBurst(benchmark::State& state) {
    Game game("coins", {}, false, true);
    if (!game.error.empty()) return state.SkipWithError(game.error.c_str());
    GameManager* gm = GameManager::Instance;
    eng::GameObject* burst = gm->coinCollect;
    int64_t frames = 0;
    for (auto _ : state) {
        gm->coinCollectIsGold = true;
        burst->SetActive(true);
        for (int k = 0; burst->activeSelf(); ++k, ++frames) {
            if (k == 1000) return state.SkipWithError("the burst never ended");
            game.runner->Frame();
        }
    }
    state.counters["frames/burst"] =
        benchmark::Counter(double(frames) / double(state.iterations() ? state.iterations() : 1));
}
BENCHMARK(BM_CoinBurst)->Unit(benchmark::kMicrosecond);

// Autoplay's sessions of one roll each in its own scratch folder: start, loading screen, the
// roll, quit and its save, teardown. Items per second are sessions per second.
void BM_AutoplaySessions(benchmark::State& state) {
    eng::Log::SetEcho(false);
    app::AutoplayRun run;
    run.rolls = 20;
    run.seed = 9;
    std::string error;
    run.policy = *app::AutoplayPolicy::Parse("session=1,away=60", &error);
    long sessions = 0;
    for (auto _ : state) {
        app::AutoplayReport report;
        error = app::PlayAutoplay(run, report);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        sessions += report.sessions;
    }
    state.SetItemsProcessed(sessions);
    eng::Log::TakeLines();
}
BENCHMARK(BM_AutoplaySessions)->Unit(benchmark::kMillisecond);

// From nothing to the first frame: services, content, the main scene and its creation
// hooks, a new record, then one frame (the first-frame placement and layout deal).
void BM_StartupToFirstFrame(benchmark::State& state) {
    eng::Log::SetEcho(false);
    const auto dir = Folder("startup");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        eng::Resources::Clear();
        state.ResumeTiming();
        auto runner = std::make_unique<app::GameRunner>(Options(dir));
        std::string error;
        if (!runner->Init(std::make_unique<app::BackendHeadless>(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        runner->Frame();
        state.PauseTiming();
        runner.reset();
        state.ResumeTiming();
    }
    eng::Resources::Clear();
    eng::Log::TakeLines();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
