// The reward rolls on the real main scene and the shipped tuning table: a tile reward, an
// extra bonus and a jackpot spin per iteration. They should allocate nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "content/content.h"
#include "content/core_resources.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "platform/data_folder.h"
#include "platform/doubles/local_clock_fake.h"
#include "platform/doubles/mixer_silent.h"
#include "platform/pure/random.h"
#include "platform/services.h"
#include "tools/bench/alloc_counter.h"

namespace {

void BM_RewardRolls(benchmark::State& state) {
    eng::Log::SetEcho(false);
    eng::Resources::Clear();
    content::RegisterCore();
    const auto dir = std::filesystem::temp_directory_path() / "pawnroll-bench-rewards";
    std::filesystem::create_directories(dir);
    plat::DataFolder folder(dir);
    plat::LocalClockFake clock(plat::DateTime(638'000'000'000'000'000));
    plat::Random random(3);
    plat::MixerSilent mixer;
    plat::Services services;
    services.clock = &clock;
    services.random = &random;
    services.mixer = &mixer;
    services.dataFolder = &folder;
    auto scene = std::make_unique<eng::Scene>(services);
    content::BuildMainScene(*scene);
    GameManager* gm = GameManager::Instance;
    scene->Step(1.0 / 60);
    gm->Player().cash = static_cast<int32_t>(state.range(0));

    uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        RewardType type = RewardType::Null;
        gm->GetSpecialPropsRandom(true);
        benchmark::DoNotOptimize(gm->GetExtraBonusRandom(type));
        benchmark::DoNotOptimize(gm->GetJackpotRandom(type));
    }
    state.counters["allocs_per_iteration"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / state.iterations());
    scene.reset();
    eng::Resources::Clear();
    eng::Log::TakeLines();
    std::filesystem::remove_all(dir);
}
// Cash in the first and in the last tier.
BENCHMARK(BM_RewardRolls)->Arg(0)->Arg(9900);

}  // namespace
