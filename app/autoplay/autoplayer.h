#pragma once
// A player for one session of the headless game: it looks at what is on screen and taps
// what a player would, through the automation driver (taps refused where a player could not
// tap), plays the scripted ad network's part, and counts what happens into a report. The
// policy makes its choices; its own random draws are seeded, so a run repeats exactly.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay/autoplay_policy.h"
#include "app/autoplay/autoplay_report.h"
#include "platform/pure/random.h"
#include "shared/panel_type.h"
#include "shared/reward_type.h"

namespace eng {
class GameObject;
}
class PanelBase;

namespace app {

class Driver;
class GameRunner;

class Autoplayer {
  public:
    enum class Outcome {
        Rolled,       // the rolls asked for are thrown and settled
        OutOfEnergy,  // no energy, and none bought: the player leaves
        Stuck,        // nothing moved for a long time; Why() says what was on screen
    };

    Autoplayer(GameRunner& runner, Driver& driver, const AutoplayPolicy& policy, uint64_t seed,
               AutoplayReport& report);

    // Runs after every frame the player makes, taps included.
    void SetFrameHook(std::function<void()> hook) { hook_ = std::move(hook); }
    // Runs at the end of every Flush, when the report is up to date.
    void SetFlushHook(std::function<void()> hook) { flushHook_ = std::move(hook); }

    // Frames until the loading screen has closed; false when it never does.
    bool FinishLoading(long frameLimit = 2400);
    // Plays until `rolls` more rolls are thrown and their landings settled, or the player
    // leaves. Sign-ins due are claimed (as the policy says) before rolling.
    Outcome Play(long rolls);
    // Answers whatever is on screen until the HUD alone is shown and a roll may start.
    bool Settle(long frameLimit = 20000);
    // One roll from a free board: tapped, flown, walked and landed (panels left open).
    // False when the roll did not start (no energy) or never landed.
    bool RollOnce(long frameLimit = 6000);
    // Credits the earnings since the last roll to their tier; call before the session ends.
    void Flush();

    // The panel in front, or nothing.
    std::optional<PanelType> Top() const;
    bool BoardFree() const;
    long SessionRolls() const { return sessionRolls_; }
    long long Frames() const { return frames_; }
    const std::string& Why() const { return why_; }
    // The kind of tile the last roll ended on (0 plain, 1 jackpot, 2 cash, 3 gold), and
    // whether it completed a lap.
    int LastLandingKind() const { return lastKind_; }
    bool LastLandingWasLap() const { return lastLap_; }
    // Every log line taken from the engine while this player ran, oldest first.
    const std::vector<std::string>& LogLines() const { return log_; }

  private:
    struct Showing {
        const PanelBase* panel = nullptr;
        size_t depth = 0;
        RewardType type = RewardType::Null;
        int watch = -1;  // -1 undecided, 0 decline, 1 watch
        bool videoTried = false;
        bool videoFailed = false;
        int32_t energyBefore = 0;
        int32_t num = 0;  // the amount the panel was opened with
    };

    void Frame();
    void Observe();
    // True when it played an ad's outcomes (or an ad is being waited for).
    bool HandleAds();
    void ReadEvents();
    void ActReward();
    void ActJackpot();
    void ActBuyEnergy();
    void ActSignin();
    void ActOnBoard();
    void StartRoll();
    // Books a change of the balances to where it came from.
    void Attribute(long long gold, long long cash);
    AutoplayReport::Placement PlacementInFront() const;
    // Notes the first roll and day at which the player's cash reached its tier and the target.
    void MarkReached();

    bool Tap(eng::GameObject* go);
    bool Tappable(eng::GameObject* go) const;
    // Taps a video button with a video made ready (or not) by the fill rate.
    void AskVideo(eng::GameObject* button);
    // Taps a decline with an interstitial made ready (or not) by its fill rate.
    void Decline(eng::GameObject* button);
    bool Chance(double p);
    bool WaitingForVideo() const;
    eng::GameObject* PanelObject(PanelType type) const;
    eng::GameObject* Child(PanelType type, const char* name) const;
    std::string Describe() const;

    GameRunner& runner_;
    Driver& driver_;
    AutoplayPolicy policy_;
    plat::Random random_;
    AutoplayReport& report_;
    std::function<void()> hook_;
    std::function<void()> flushHook_;

    long long frames_ = 0;
    long sessionRolls_ = 0;
    long long idleFrames_ = 0;
    std::string why_;
    Showing showing_;
    bool videoInFlight_ = false;  // a video button was tapped; its outcome is not known yet
    bool videoShown_ = false;
    bool rollInFlight_ = false;
    int lastKind_ = -1;
    bool lastLap_ = false;
    int32_t stepBefore_ = 0;
    bool spinning_ = false;
    bool spinAfterVideo_ = false;
    bool outOfEnergy_ = false;
    int buyDecision_ = -1;
    int32_t signinDay_ = 0;
    std::string signinDecidedFor_;
    size_t eventsSeen_ = 0;
    int tier_ = 0;
    int32_t gold_ = 0, cash_ = 0;
    int32_t seenGold_ = 0, seenCash_ = 0;  // the balances the last Observe saw
    int32_t wasteAtStart_ = 0;
    std::vector<std::string> log_;
    struct Found {
        const eng::GameObject* panel;
        std::string_view name;
        uint64_t tree;  // the scene's tree version it was found in
        eng::GameObject* child;
    };
    mutable std::vector<Found> found_;  // Child's answers
};

}  // namespace app
