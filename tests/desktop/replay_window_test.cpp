// A window session with real clicks and real, uneven frame times, recorded and then replayed
// headless: every state check on the way and the record at the end must match. The window is
// a tall phone's, so the HUD sits at its edges and the replay must lay it out the same.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/backend_sdl.h"
#include "app/game_runner.h"
#include "app/replay.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/pure/letterbox.h"
#include "platform/pure/session_tape.h"
#include "tests/desktop/desktop_env.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(WindowReplay, ASessionWithRealClicksReplaysHeadlessToTheSameState) {
    desktop_test::UseHeadlessDevices();
    testsupport::TempDir dir;
    const std::string tape = (dir.Path() / "window.pawnrec").string();
    {
        app::AppOptions o;
        o.backend = "sdl";
        o.dataDir = (dir.Path() / "data").string();
        o.record = tape;
        eng::Resources::Clear();
        app::GameRunner runner(o);
        app::BackendSdlOptions bo;
        bo.vsync = false;
        bo.windowWidth = 720;
        bo.windowHeight = 1600;
        auto backend = std::make_unique<app::BackendSdl>(bo);
        app::BackendSdl* sdl = backend.get();
        std::string error;
        if (!runner.Init(std::move(backend), &error)) GTEST_SKIP() << error;
        // Clicks where a player would click: the welcome gift (open it, collect it), then ROLL.
        auto click = [&](const char* name) {
            for (eng::GameObject* go : runner.scene().FindAllNamed(name)) {
                if (!eng::WhyNotTappable(go).empty()) continue;
                const plat::Vec2 at = plat::Letterbox::Fit(720, 1600, 1080, 1920)
                                          .CanvasToWindow(eng::RectOf(go->transform()).Center());
                sdl->InjectTap(at.x, at.y);
                return true;
            }
            return false;
        };
        int clicks = 0;
        for (int i = 0; i < 600 && !runner.Quitting(); ++i) {
            runner.Frame();
            if (i % 15 == 0 && (click("btn_adOpen") || click("btn_get") || click("btn_Roll")))
                ++clicks;
        }
        EXPECT_GT(clicks, 1);
        EXPECT_GT(GameManager::Instance->Player().gameTimes, 0);
        runner.Quit();
        eng::Resources::Clear();
    }
    // The frame times were the window's own: not all alike.
    plat::TapeReader r;
    std::string error;
    ASSERT_TRUE(r.Open(tape, &error)) << error;
    EXPECT_FALSE(r.Header().scripted);
    std::set<double> times;
    size_t taps = 0, shapes = 0;
    plat::TapeReader::Frame f;
    while (r.Next(f)) {
        times.insert(f.dt);
        for (const plat::TapeEvent& e : f.events) {
            taps += e.kind == plat::TapeKind::Tap;
            shapes += e.kind == plat::TapeKind::Screen;
        }
    }
    EXPECT_GT(times.size(), 3u);
    EXPECT_GT(taps, 1u);
    EXPECT_GT(shapes, 0u);

    app::AppOptions o;
    o.backend = "headless";
    o.replay = tape;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(app::RunReplay(o, in, out, err), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("matched the recording to its end"), std::string::npos)
        << out.str() << err.str();
    eng::Resources::Clear();
}

}  // namespace
