// The desktop services' warnings reach stderr even after the deep-link receiver has switched
// the game's own log off.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/backend_sdl.h"
#include "app/game_runner.h"
#include "engine/log.h"
#include "tests/desktop/desktop_env.h"
#include "tests/platform/loopback_http_server.h"

namespace {

// A link passed at launch gets the game's log switched off, and a collector URL on a closed
// loopback port makes event delivery fail, so there is a warning to look for.
TEST(ServiceLog, CollectorWarningsOutliveTheGamesLogSwitch) {
    desktop_test::UseHeadlessDevices();
    std::string data = std::string(PAWNROLL_BINARY_DIR) + "/desktop_service_log_data";
    std::filesystem::remove_all(data);
    app::AppOptions options;
    options.backend = "sdl";
    options.dataDir = data;
    options.uris = {"pawnroll://open?from=test"};
    const int port = testsupport::LoopbackHttpServer::ClosedPort();
    options.sets = {"collector_url=http://127.0.0.1:" + std::to_string(port) + "/events"};
    testing::internal::CaptureStderr();
    std::string err;
    {
        // The runner lives in its own scope, so whatever it writes while being destroyed is still
        // captured.
        app::GameRunner runner(options);
        bool ok = runner.Init(std::make_unique<app::BackendSdl>(), &err);
        for (int i = 0; ok && i < 60; ++i)
            runner.Frame();
        if (ok) runner.Quit();
    }
    std::string out = testing::internal::GetCapturedStderr();
    // The switch is global and outlives the runner: read it before Reset clears it, and reset
    // before the skip or assert below can return, or later tests inherit it.
    bool off = !eng::Log::Enabled();
    eng::Log::Reset();
    if (!err.empty()) GTEST_SKIP() << err;
    ASSERT_TRUE(off);  // the link was received
    EXPECT_NE(out.find("attribution: event delivery failed"), std::string::npos) << out;
}

}  // namespace
