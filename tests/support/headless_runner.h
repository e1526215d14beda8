#pragma once
// The app's runner on the headless backend, started the way every game fixture starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/backend_headless.h"
#include "app/game_runner.h"

namespace testsupport {

// The headless backend over `dataDir`, the fake clock standing at `clock`.
inline app::AppOptions HeadlessOptions(const std::filesystem::path& dataDir, std::string clock) {
    app::AppOptions o;
    o.backend = "headless";
    o.dataDir = dataDir.string();
    o.clock = std::move(clock);
    return o;
}

// A started runner (on `scene` in place of the game's own scene when one is given), or none,
// with a failure that gives the reason, when it does not start.
inline std::unique_ptr<app::GameRunner> StartHeadless(
    const app::AppOptions& options, std::function<bool(eng::Scene&)> scene = nullptr) {
    auto runner = std::make_unique<app::GameRunner>(options);
    if (scene) runner->SetSceneBuilder(std::move(scene));
    std::string error;
    if (!runner->Init(std::make_unique<app::BackendHeadless>(), &error)) {
        ADD_FAILURE() << "the headless game did not start: " << error;
        return nullptr;
    }
    return runner;
}

}  // namespace testsupport
