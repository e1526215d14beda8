// The desktop event queue emptying a backlog of 10,000 roll events, from the start of the run
// that finds it, against a collector that answers 200 at once, one frame per poll: the worst and
// the median frame (main thread only), the same in the main thread's CPU time (a shared machine
// preempts threads now and then), the bytes the process wrote meanwhile (/proc/self/io wchar, the
// disk thread included), and how long the disk thread took to catch up after the last answer.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/attribution_sdk_desktop.h"
#include "platform/doubles/http_client_scripted.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

uint64_t BytesWritten() {
    std::ifstream in("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (in >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

void BM_EventQueueDrainBacklog(benchmark::State& state) {
    const int backlog = static_cast<int>(state.range(0));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("pawnroll_bench_queue_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        plat::HttpClientScripted http;
        plat::AttributionDesktopOptions o;
        o.dataDir = dir;
        o.collectorUrl = "http://127.0.0.1:9/events";
        o.http = &http;
        o.now = [] { return 0.0; };
        o.warn = [](const std::string&) {};
        {
            // The backlog, left by an earlier run whose collector was away.
            plat::AttributionSdkDesktop earlier(o);
            for (int i = 0; i < backlog; ++i) {
                plat::AttributionEvent e("se6t1w");
                e.AddCallbackParameter("value", std::to_string(1000 + i));
                e.AddCallbackParameter("new_value", std::to_string(50000 + 7 * i));
                e.AddCallbackParameter("stage_id", std::to_string(i));
                e.AddCallbackParameter("id", std::to_string(i));
                earlier.TrackEvent(e);
            }
        }
        {
            // From the start of the run: the frames while the queue loads, the one that takes
            // it, and every delivery.
            const uint64_t written0 = BytesWritten();
            std::vector<double> frames;
            double worst_cpu = 0;
            const auto start = Clock::now();
            plat::AttributionSdkDesktop sdk(o);
            sdk.Start(
                plat::AttributionConfig("pr5k2m8q1x7d", plat::AttributionEnvironment::Production));
            while ((!sdk.QueueLoaded() || sdk.QueuedForCollector() > 0) &&
                   frames.size() < 100u * backlog) {
                const auto t0 = Clock::now();
                const double c0 = ThreadCpuMs();
                http.Poll();
                sdk.Poll();
                http.Answer(200, "");
                worst_cpu = std::max(worst_cpu, ThreadCpuMs() - c0);
                frames.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            const double drained = std::chrono::duration<double>(Clock::now() - start).count();
            const auto t1 = Clock::now();
            sdk.Flush();
            const double catch_up = std::chrono::duration<double>(Clock::now() - t1).count();
            std::sort(frames.begin(), frames.end());
            state.counters["frames"] = static_cast<double>(frames.size());
            state.counters["worst_frame_ms"] = frames.empty() ? 0 : frames.back();
            state.counters["worst_frame_cpu_ms"] = worst_cpu;
            state.counters["median_frame_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
            state.counters["drain_s"] = drained;
            state.counters["disk_catch_up_s"] = catch_up;
            state.counters["written_MB"] = static_cast<double>(BytesWritten() - written0) / 1e6;
        }
        std::filesystem::remove_all(dir);
    }
}
BENCHMARK(BM_EventQueueDrainBacklog)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
