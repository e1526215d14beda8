// The automation driver over the window backend: frames of exactly 1/60 s, the scripted
// outside world, and screenshots of the current frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/backend_factory.h"
#include "app/backend_headless.h"
#include "app/backend_sdl.h"
#include "app/driver/driver.h"
#include "app/driver/hooks.h"
#include "app/game_runner.h"
#include "platform/doubles/ad_network_scripted.h"
#include "platform/pure/image_io.h"
#include "tests/desktop/desktop_env.h"

namespace {

// A reply that isn't JSON makes parse throw, which fails the test. A key missing from the reply
// reads as null, so comparing it with an expected value fails, while get<bool>() on it throws.
nlohmann::json Ask(app::Driver& driver, const std::string& line) {
    return nlohmann::json::parse(driver.Handle(line));
}

// Each test passes its own folder name, so neither clears the other's data.
app::AppOptions DrivenOptions(const std::string& backend, const std::string& folder) {
    std::string data = std::string(PAWNROLL_BINARY_DIR) + "/" + folder;
    // Wiped before the runner starts, so a save left by an earlier run can't change the outcome; a
    // folder that isn't there yet is no error.
    std::filesystem::remove_all(data);
    app::AppOptions options;
    options.backend = backend;
    options.drive = true;
    options.dataDir = data;
    options.clock = "2026-12-24T09:00:00";
    return options;
}

TEST(DrivenWindow, RunsInFixedFramesOnTheScriptedWorldAndTakesScreenshots) {
    desktop_test::UseHeadlessDevices();
    app::AppOptions options = DrivenOptions("sdl", "driven_window_data");
    options.windowWidth = 360;
    options.windowHeight = 640;
    app::GameRunner runner(options);
    std::string error;
    // Any Init failure skips the test and shows its message, so a machine that can't open a window
    // doesn't count as a failure.
    if (!runner.Init(app::MakeBackend(options), &error)) GTEST_SKIP() << error;
    // A borrowed pointer: the backend belongs to the runner, and the cast also proves that the
    // factory chose the window one.
    auto* sdl = dynamic_cast<app::BackendSdl*>(&runner.backend());
    ASSERT_NE(sdl, nullptr);
    app::Driver driver(runner);
    app::AddGameDriverHooks(driver, runner);
    app::AddScreenshotCommand(driver, runner);

    // Real time is counted in whole frames, whatever the machine's speed.
    EXPECT_EQ(Ask(driver, R"({"cmd":"wait","seconds":2})")["frame"], 120);
    // 120 frames of 1/60 s add up to 2 s, compared with a tolerance because the sum is floating
    // point.
    nlohmann::json state = Ask(driver, R"({"cmd":"state"})");
    EXPECT_NEAR(state["realtime"].get<double>(), 2.0, 1e-9);
    // The clock is the script's.
    EXPECT_EQ(Ask(driver, R"({"cmd":"clock","get":true})")["now"], "2026-12-24T09:00:02.0000000");

    std::string file = std::string(PAWNROLL_BINARY_DIR) + "/driven_window.png";
    // Removed first, so a picture from an earlier run can't satisfy the load below.
    std::filesystem::remove(file);
    nlohmann::json shot = Ask(driver, R"({"cmd":"screenshot","file":")" + file + R"("})");
    ASSERT_TRUE(shot["ok"].get<bool>()) << shot.dump();
    plat::ImageRgba img;
    ASSERT_TRUE(plat::LoadImageFile(file, img));
    // The picture has the window's size, not the 1080 x 1920 of the canvas.
    EXPECT_EQ(img.width, 360);
    EXPECT_EQ(img.height, 640);
    // A folder that does not exist yet is made; a file cannot be one.
    for (std::string bad :
         {std::string(R"({"cmd":"screenshot"})"), std::string(R"({"cmd":"screenshot","file":""})"),
          R"({"cmd":"screenshot","file":")" + file + R"(/x.png"})"})
        EXPECT_FALSE(Ask(driver, bad)["ok"].get<bool>()) << bad;

    // A scripted ad on screen is drawn with its countdown, and gets its close button.
    plat::AdNetworkScripted* ads = runner.ScriptedAds();
    ASSERT_NE(ads, nullptr);
    ads->ShowInterstitial("decline");
    ASSERT_TRUE(ads->Play(plat::AdOutcome::Opened));
    Ask(driver, R"({"cmd":"wait","seconds":1})");
    ASSERT_TRUE(sdl->drawList().ad.has_value());
    EXPECT_FALSE(sdl->drawList().ad->rewarded);
    // One second after opening, 4 of 5 seconds are left; 0.02 allows for about one frame of 1/60
    // s.
    EXPECT_NEAR(sdl->drawList().ad->secondsLeft, 4.0, 0.02);
    EXPECT_FALSE(sdl->drawList().ad->canClose);
    // 1 + 4.5 = 5.5 s since opening, past the 5 s countdown.
    Ask(driver, R"({"cmd":"wait","seconds":4.5})");
    EXPECT_TRUE(sdl->drawList().ad->canClose);
    ASSERT_TRUE(ads->Play(plat::AdOutcome::Closed));
    // The draw list is checked after one more frame, which is drawn with the ad already closed.
    Ask(driver, R"({"cmd":"frames","n":1})");
    EXPECT_FALSE(sdl->drawList().ad.has_value());
    runner.Quit();
}

TEST(DrivenWindow, AHeadlessRunRefusesScreenshots) {
    app::AppOptions options = DrivenOptions("headless", "driven_headless_data");
    app::GameRunner runner(options);
    std::string error;
    ASSERT_TRUE(runner.Init(std::make_unique<app::BackendHeadless>(), &error)) << error;
    app::Driver driver(runner);
    app::AddScreenshotCommand(driver, runner);
    // The request names a file, so the refusal can't be put down to a missing name.
    nlohmann::json answer = Ask(driver, R"({"cmd":"screenshot","file":"x.png"})");
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["error"], "screenshots need the window backend");
    runner.Quit();
}

}  // namespace
