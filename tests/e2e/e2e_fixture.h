#pragma once
// The whole game, headless, started and quit like the app on one data folder, and played
// through the automation driver as a player would: what is looked at goes through `find`
// and `state`, taps are refused where a player could not tap. Between starts the save file
// can be written (an earlier run's record) and read back with the codec.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/autoplay/autoplay_policy.h"
#include "app/autoplay/autoplay_report.h"
#include "app/autoplay/autoplayer.h"
#include "app/driver/driver.h"
#include "app/game_runner.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "platform/pure/date_time.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_dir.h"

namespace e2e {

using Json = nlohmann::ordered_json;
using Strings = std::vector<std::string>;

// Tile kinds as the record holds them.
enum Kind : int32_t { kPlain = 0, kJackpot = 1, kCash = 2, kGold = 3 };

struct Launch {
    std::string clock = "2026-03-10T12:00:00";
    uint64_t seed = 7;
    std::vector<std::string> sets;
    std::string record;  // --record FILE
};

class E2eFixture : public testsupport::GameFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the app on this test's folder (kept between starts); the loading screen is up.
    void Start(const Launch& launch = {});
    void StartAt(const std::string& clock) {
        Launch l;
        l.clock = clock;
        Start(l);
    }
    // Frames until the loading screen has gone.
    void FinishLoading();
    // The app quitting (its record is written); the runner goes away.
    void Quit();
    // The save file, as an earlier run left it.
    void WriteSave(const PlayerInfo& record);
    PlayerInfo ReadSave();
    // A player past the first run at `now`: no welcome gift, sign-in taken today, full
    // energy, the bonus far away, and the given tiles special (the rest plain).
    static PlayerInfo Veteran(const std::string& now,
                              const std::vector<std::pair<int, Kind>>& tiles);

    // Driver requests; Ask fails the test when the answer is not ok.
    Json Ask(const Json& request);
    Json AskRaw(const Json& request);
    Json State();
    // An object as `find` describes it; paths starting with "Panel_" are under the panel root.
    Json Find(const std::string& path);
    std::string Text(const std::string& path) { return Find(path)["text"].get<std::string>(); }
    std::string Sprite(const std::string& path) { return Find(path)["sprite"].get<std::string>(); }
    bool Tappable(const std::string& path) { return Find(path)["tappable"].get<bool>(); }
    bool Active(const std::string& path) { return Find(path)["active"].get<bool>(); }
    void Tap(const std::string& path);
    // The driver's reason for refusing the tap ("" when it went through).
    std::string TapRefused(const std::string& path);
    Strings Stack();
    // The scripted ad network's outcome for the ad on screen, then one frame.
    void PlayAd(const char* outcome);
    void SetAds(bool rewarded, bool interstitial);
    // Calls the game made to the ad network since the last look.
    Strings AdCalls();
    // Tracked events since the start, by constant name ("TOKEN_ad"), with their parameters.
    Json Events();

    void StepFrame() override;
    void Wait(double realSeconds);
    // Frames until `done`; fails the test after `limit` frames.
    void Until(const std::function<bool()>& done, long limit, const std::string& what);

    // A player who declines everything (no videos, no sign-in), for getting past panels.
    app::Autoplayer& Player();
    // Rolls (the panels in between answered by Player()) until the pawn ends a roll on a
    // tile of `kind` (not the start tile); the landing's panel is left open. The rolls taken.
    int RollUntilLanding(Kind kind, int maxRolls = 40);
    // Answers what is on screen until the HUD is free to roll.
    void Settle();

    // Error-log lines since the start of the test.
    Strings Errors();
    GameManager& gm() const { return *GameManager::Instance; }
    const PlayerInfo& record() const { return GameManager::Instance->Player(); }
    plat::DateTime Now();

    std::filesystem::path dir;
    std::unique_ptr<app::GameRunner> runner;
    std::unique_ptr<app::Driver> driver;
    app::AutoplayReport report;

  private:
    void KeepLog(const Json& state);
    std::unique_ptr<app::Autoplayer> player_;
    std::unique_ptr<testsupport::TempDir> tmp_;
    size_t playerLogSeen_ = 0;
};

}  // namespace e2e
