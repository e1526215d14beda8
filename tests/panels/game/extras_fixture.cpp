/*
 * Prepares a started game for the tests of the extra panels and gives them shortcuts to show
 * panels, fix the slot's result, pay a video and read new errors. Paying works in two steps:
 * PayNextVideo raises a flag, and a poller added in SetUp plays the outcomes once a rewarded video
 * is asked for. Errors keeps its place in the log between calls.
 */
#include "tests/panels/game/extras_fixture.h"

#include <memory>
#include <stdexcept>

#include "core/config.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "panels/panel_exchange.h"
#include "panels/panel_jackpot.h"
#include "panels/panel_manager.h"
#include "panels/panel_signin.h"
#include "tests/support/driver_hands.h"

namespace extrastest {

namespace {
// Throws both when the panel does not exist yet and when it lacks the component, so callers can
// use the reference unchecked.
template <class T>
T& PanelOf(PanelType type) {
    eng::GameObject* go = PanelManager::Instance->GetPanel(type);
    T* panel = go ? go->GetComponent<T>() : nullptr;
    if (!panel) throw std::runtime_error("panel not created");
    return *panel;
}
}  // namespace

void ExtrasFixture::SetUp() {
    PanelsFixture::SetUp();
    // The outside world of a video the test has agreed to pay.
    runner->scene().AddPoller([this] {
        if (payNextVideo_ && ads().Showing() == plat::AdKind::Rewarded && !ads().OnScreen()) {
            // Lowered before the outcomes play, so one agreement pays one video even if an outcome
            // leads to another request.
            payNextVideo_ = false;
            for (plat::AdOutcome o :
                 {plat::AdOutcome::Opened, plat::AdOutcome::Rewarded, plat::AdOutcome::Closed})
                ads().Play(plat::AdKind::Rewarded, o);
        }
    });
    StartPlaying();
    // The welcome gift's coins land first.
    ASSERT_GT(FramesUntil([this] { return !gm().coinCollect->activeSelf(); }, 600), 0);
    // The result is dropped on purpose: the call moves seenLog_ past the start-up lines, and a
    // test's first Errors() returns only its own.
    Errors();
}

void ExtrasFixture::Show(PanelType panel) {
    PanelManager::Instance->ShowPanel(panel);
}

std::vector<std::string> ExtrasFixture::Errors() {
    const std::vector<std::string> all = TakeLog();
    std::vector<std::string> errors;
    for (const std::string& line : testsupport::ErrorLines(all, seenLog_))
        if (line.find("physics world") == std::string::npos) errors.push_back(line.substr(7));
    seenLog_ = all.size();
    return errors;
}

void ExtrasFixture::FixJackpot(RewardType type, int32_t amount) {
    // Changes a copy, so a table that a test still holds, such as one it means to put back, keeps
    // its values.
    auto config = std::make_shared<Config>(*gm().config);
    for (JackpotConfig& row : config->JackpotConfigConfigs) {
        // One rate is 1 and the others 0, and each pool holds a single amount, so the draw has one
        // possible result: Gold with 50 can only pay 50 gold.
        row.noRewardRate = type == RewardType::Null ? 1.0f : 0.0f;
        row.goldRewardRate = type == RewardType::Gold ? 1.0f : 0.0f;
        row.cashRewardRate = type == RewardType::Cash ? 1.0f : 0.0f;
        row.goldPool = {amount};
        row.cashPool = {amount};
    }
    gm().config = config;
}

void ExtrasFixture::PayNextVideo() {
    ads().SetRewardedAvailable(true);
    payNextVideo_ = true;
}

Panel_Jackpot& ExtrasFixture::Jackpot() const {
    return PanelOf<Panel_Jackpot>(PanelType::Jackpot);
}
Panel_Signin& ExtrasFixture::Signin() const {
    return PanelOf<Panel_Signin>(PanelType::Signin);
}
Panel_Exchange& ExtrasFixture::Exchange() const {
    return PanelOf<Panel_Exchange>(PanelType::Exchange);
}

}  // namespace extrastest
