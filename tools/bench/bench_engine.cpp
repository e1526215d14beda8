// An idle frame of the engine: 1,000 objects and 100 routines waiting on a timer.
#include <benchmark/benchmark.h>

#include "engine/scene.h"
#include "tools/bench/alloc_counter.h"

namespace {

struct Idle : eng::Component {};

eng::Routine LongWait() {
    co_await eng::WaitSeconds(1e9);
}

void BM_EngineIdleFrame(benchmark::State& state) {
    eng::Scene scene;
    eng::Transform* parent = nullptr;
    for (int i = 0; i < 1000; ++i) {
        // Ten levels of ten: a tree, not a flat list.
        auto* go = scene.CreateObject(std::string("o").append(std::to_string(i)),
                                      i % 10 ? parent : nullptr);
        if (i % 10 == 0) parent = go->transform();
        auto* c = go->AddComponent<Idle>();
        if (i % 10 == 0) c->StartRoutine(LongWait());
    }
    // Let start-up work and first-frame allocations settle.
    for (int i = 0; i < 10; ++i)
        scene.Step(1.0 / 60);
    uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        scene.Step(1.0 / 60);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / state.iterations());
    state.counters["routines"] = static_cast<double>(scene.routines().Count());
}
BENCHMARK(BM_EngineIdleFrame);

}  // namespace
