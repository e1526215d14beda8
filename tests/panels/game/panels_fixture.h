#pragma once
// The game's main scene on the headless runner, driven like a player through the driver:
// taps are refused where a player could not tap. The ad network is the scripted one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/driver/driver.h"
#include "app/game_runner.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/ui.h"
#include "platform/doubles/ad_network_scripted.h"
#include "shared/reward_type.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_dir.h"

namespace panelstest {

using Json = nlohmann::ordered_json;

class PanelsFixture : public testsupport::GameFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Frames until the loading screen has given way to the HUD (at most ten seconds).
    int RunLoading();
    // Loading, then the welcome gift opened and collected: the board is free to roll.
    void StartPlaying();
    void StepFrame() override;

    // A tap on the object at `path` (under Canvas/panelRoot/ when it does not start there).
    void Tap(const std::string& path);
    // The driver's reason for refusing the tap, or "" when it went through.
    std::string TapRefused(const std::string& path);
    eng::GameObject* Find(const std::string& path) const;
    template <class T>
    T* Get(const std::string& path) const {
        eng::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    std::string TextAt(const std::string& path) const;
    // Names of the shown panels by type, bottom first.
    std::vector<std::string> Stack();
    // Writes the pending reward and shows the reward panel, as a landing would.
    void OfferReward(RewardType type, int32_t num, float mutiple);
    // The driver's `ads` command; fails the test when it is refused.
    Json AdsCommand(const std::string& fields);
    // The outcomes for the ad on screen, one `ads` command each, delivered at the next frame.
    void Play(std::initializer_list<const char*> outcomes);
    Json AdsState();
    // Calls the game made to the ad network ("ShowRewardedVideo()"...), since the start.
    int CountCalls(const std::string& call) const;
    bool SoundPlayed(const std::string& clip) const;
    // How many times the clip was started since the game began.
    int SoundPlays(const std::string& clip) const;
    // The driver's `state`; its log lines are kept for TakeLog.
    Json State();

    GameManager& gm() const { return *GameManager::Instance; }
    PlayerInfo& record() const { return GameManager::Instance->Player(); }
    plat::AdNetworkScripted& ads() const { return *runner->ScriptedAds(); }

    std::filesystem::path dir;
    std::unique_ptr<app::GameRunner> runner;
    std::unique_ptr<app::Driver> driver;
    std::vector<std::string> calls_;

  private:
    std::unique_ptr<testsupport::TempDir> tmp_;
};

}  // namespace panelstest
