// A frame of the desktop game on the CPU: the draw list built from the loaded game's scene,
// and the renderer's submission of it (offscreen GL; the GL driver's own rasterising is
// waited for outside the timed part).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/backend_headless.h"
#include "app/game_runner.h"
#include "content/art_catalog.h"
#include "content/content.h"
#include "engine/render_list.h"
#include "platform/draw_list.h"

#ifdef PAWNROLL_HAS_DESKTOP
#include "platform/desktop/sdl/renderer_gl.h"
#include "platform/desktop/sdl/text_ttf_sdl.h"
#include "platform/desktop/sdl/window_sdl.h"
#endif

namespace {

// The game after its loading screen: the HUD with the first-run gift over the board.
app::GameRunner& LoadedGame() {
    static std::unique_ptr<app::GameRunner> runner = [] {
        app::AppOptions options;
        options.backend = "headless";
        options.dataDir = "/tmp/pawnroll_bench_render";
        std::filesystem::remove_all(options.dataDir);
        auto r = std::make_unique<app::GameRunner>(options);
        std::string error;
        if (!r->Init(std::make_unique<app::BackendHeadless>(), &error))
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        else
            for (int i = 0; i < 600; ++i)
                r->Frame();
        return r;
    }();
    return *runner;
}

long PeakRssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

void BM_RenderListHud(benchmark::State& state) {
    app::GameRunner& game = LoadedGame();
    plat::DrawList list;
    for (auto _ : state) {
        eng::BuildRenderList(game.scene(), list);
        benchmark::DoNotOptimize(list.ui.data());
    }
    state.counters["meshes"] = static_cast<double>(list.meshes.size());
    state.counters["ui_items"] = static_cast<double>(list.ui.size() + list.background.size());
    state.counters["peak_rss_mb"] = static_cast<double>(PeakRssKb()) / 1024.0;
}
BENCHMARK(BM_RenderListHud);

#ifdef PAWNROLL_HAS_DESKTOP
void BM_RenderFrameHud(benchmark::State& state) {
    const char* video = std::getenv("SDL_VIDEODRIVER");
    if (!video || !*video) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    app::GameRunner& game = LoadedGame();
    // Peaks step by step, as the first run saw them (the benchmark runs this function several
    // times, and a peak never comes down): the headless game, then the window with its GL
    // context (the GL driver and its libraries come in here, and the multisampled surface),
    // then the first frame (every image read and uploaded).
    static double gameMb = 0, windowMb = 0, firstFrameMb = 0;
    auto mark = [](double& at) {
        if (at == 0) at = static_cast<double>(PeakRssKb()) / 1024.0;
    };
    mark(gameMb);
    plat::WindowSdl window;
    plat::WindowOptions wo;
    wo.vsync = false;
    std::string error;
    if (!window.Open(wo, &error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    mark(windowMb);
    // The game's own face, as the window sets its text.
    plat::TextTtfSdl text(content::FontFile(content::ResourceDir()), "");
    plat::RendererGl renderer;
    if (!renderer.Init(plat::WindowSdl::Loader(), window.IsEs(), &text, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    plat::DrawList list;
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    // The first frame reads every image; a running game has them already.
    eng::BuildRenderList(game.scene(), list);
    renderer.Draw(list, w, h, 0);
    renderer.Finish();
    mark(firstFrameMb);
    state.counters["rss_game_mb"] = gameMb;
    state.counters["rss_window_mb"] = windowMb;
    state.counters["rss_first_frame_mb"] = firstFrameMb;
    for (auto _ : state) {
        eng::BuildRenderList(game.scene(), list);
        renderer.Draw(list, w, h, 0);
        state.PauseTiming();
        renderer.Finish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["peak_rss_mb"] = static_cast<double>(PeakRssKb()) / 1024.0;
}
BENCHMARK(BM_RenderFrameHud)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
