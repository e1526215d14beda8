// The die: one throw from the start pose until it sleeps, as Bullet steps it and as the world
// replays it once it has seen that start; and the world reset that starts each throw.
#include <benchmark/benchmark.h>

#include "core/dice_launches.h"
#include "core/die_physics.h"

namespace {

// Arg 0: every step run by Bullet; arg 1: the world's shortcuts (a replay after the first).
void BM_DiceThrowToRest(benchmark::State& state) {
    DiceBoardWorld w(state.range(0) != 0);
    size_t value = 0, launch = 0;
    long steps = 0;
    for (auto _ : state) {
        const auto& launches = dice_angular_move_V[value];
        DieRest r = ThrowToRest(w.world, w.die, launches[launch], 20 * 60);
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
BENCHMARK(BM_DiceThrowToRest)->ArgName("shortcuts")->Arg(0)->Arg(1);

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
