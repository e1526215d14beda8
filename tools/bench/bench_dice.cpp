// The die: one throw simulated from the start pose until it sleeps, as the roll's prediction
// does before every throw; and the world reset that starts each throw.
#include <benchmark/benchmark.h>

#include "core/dice_launches.h"
#include "core/die_physics.h"

namespace {

void BM_DiceThrowToRest(benchmark::State& state) {
    size_t value = 0, launch = 0;
    long steps = 0;
    for (auto _ : state) {
        const auto& launches = dice_angular_move_V[value];
        DieRest r = PredictLaunch(launches[launch]);
        benchmark::DoNotOptimize(r);
        steps += r.steps;
        if (++launch == launches.size()) {
            launch = 0;
            value = (value + 1) % 6;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["steps/throw"] =
        benchmark::Counter(static_cast<double>(steps) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DiceThrowToRest);

void BM_DiceWorldReset(benchmark::State& state) {
    plat::PhysicsWorldBullet world(kDiceFixedStep);
    AddBoardColliders(world);
    const int die = world.AddBox(DieBodyDesc(), kDiceStartPos, kDiceStartRotation);
    for (auto _ : state)
        world.ResetBody(die, kDiceStartPos, kDiceStartRotation);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiceWorldReset);

}  // namespace
