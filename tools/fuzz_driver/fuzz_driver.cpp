// libFuzzer target on the automation driver: each input is split into request lines and
// handed to the driver of a running headless game. Besides not crashing: every answer is one
// line of valid JSON, an object with a boolean "ok", and an error quotes only a short excerpt.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "app/driver/driver.h"
#include "app/driver/hooks.h"
#include "engine/time.h"
#include "tools/fuzz_driver/fuzz_game.h"

namespace {

app::Driver& TheDriver() {
    // Built in place: the commands hold on to the driver they were added to.
    static app::Driver driver(fuzz::Game());
    static bool once = [] {
        app::AddGameDriverHooks(driver, fuzz::Game());
        // The game must outlive every input, and one input must stay quick: a request for
        // ten million frames runs one here.
        driver.AddCommand(
            "quit", [](const app::Driver::Json&, app::Driver::Json&) { return std::string(); });
        for (const char* cmd : {"frames", "wait"})
            driver.AddCommand(cmd, [](const app::Driver::Json&, app::Driver::Json& out) {
                driver.AdvanceFrames(1);
                out["frame"] = eng::Time::frameCount();
                return std::string();
            });
        return true;
    }();
    (void)once;
    return driver;
}

void Check(const std::string& answer) {
    if (answer.find('\n') != std::string::npos) std::abort();
    if (!fuzz::IsUtf8(answer)) std::abort();
    const auto j = nlohmann::json::parse(answer, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("ok") || !j["ok"].is_boolean())
        std::abort();
    if (!j["ok"].get<bool>() &&
        (!j["error"].is_string() || j["error"].get<std::string>().size() > 500))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::Driver& driver = TheDriver();
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t from = 0;
    for (int lines = 0; from <= input.size() && lines < 8; ++lines) {
        size_t end = input.find('\n', from);
        if (end == std::string::npos) end = input.size();
        Check(driver.Handle(input.substr(from, end - from)));
        from = end + 1;
    }
    return 0;
}
