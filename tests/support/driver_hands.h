#pragma once
// What the game tests do through the automation driver, as a player's hands and eyes would:
// tap, look at the panel stack, read the errors logged.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/driver/driver.h"

namespace testsupport {

// A path under the panel root when it starts with a panel's name ("Panel_Game/btn_Roll").
inline std::string ScenePath(const std::string& path) {
    return path.rfind("Panel_", 0) == 0 ? "Canvas/panelRoot/" + path : path;
}

inline nlohmann::ordered_json Ask(app::Driver& driver, const nlohmann::ordered_json& request) {
    return nlohmann::ordered_json::parse(driver.Handle(request.dump()));
}

// The driver's reason for refusing a tap on `path`, "" when it went through.
inline std::string TapRefused(app::Driver& driver, const std::string& path) {
    const auto r = Ask(driver, {{"cmd", "tap"}, {"path", ScenePath(path)}});
    return r["ok"].get<bool>() ? std::string() : r["error"].get<std::string>();
}

// A tap a player could make; a refused one fails the test.
inline void Tap(app::Driver& driver, const std::string& path) {
    EXPECT_EQ(TapRefused(driver, path), "") << "tap on " << path;
}

// The shown panels' names by type ("Game", "Reward"), bottom first, from the driver's state;
// the state's log lines are added to `log`.
inline std::vector<std::string> Stack(app::Driver& driver, std::vector<std::string>& log) {
    const auto state = Ask(driver, {{"cmd", "state"}});
    EXPECT_TRUE(state["ok"].get<bool>()) << state.dump();
    if (state.contains("log"))
        for (const auto& line : state["log"])
            log.push_back(line.get<std::string>());
    return state["panels"].get<std::vector<std::string>>();
}

// The error lines ("error: ...", as logged) of `log` from line `from` on.
inline std::vector<std::string> ErrorLines(const std::vector<std::string>& log, size_t from = 0) {
    std::vector<std::string> errors;
    for (size_t i = from; i < log.size(); ++i)
        if (log[i].rfind("error:", 0) == 0) errors.push_back(log[i]);
    return errors;
}

}  // namespace testsupport
