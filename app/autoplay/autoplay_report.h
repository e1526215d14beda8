#pragma once
// What an autoplay run saw: the economy per roll and per cash tier, the landings, the slot,
// the gift boxes, the ads; printed for a designer, or as JSON for a script. Several runs
// are summed up as the spread of every figure.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/pure/date_time.h"

namespace app {

struct AutoplayReport {
    using Json = nlohmann::ordered_json;

    struct Tier {
        long rolls = 0;
        long long gold = 0;  // earned while the player's cash was in this tier
        long long cash = 0;
        long reachedAtRoll = -1;   // the roll during which the player's cash first got here
        double reachedAtDay = -1;  // days on the local clock since the first start
    };
    // The exchange screen's cash target, 100.00.
    static constexpr int32_t kCashTarget = 10000;

    // Where money came from. The multiplier's share is what a reward slider's multiplier paid
    // over the drawn amount (tiles and the slot); the sign-in's own multiplier stays its own.
    enum Source { kTile, kSlot, kGiftBox, kLapBonus, kSignin, kWelcome, kMultiplier, kOther };
    static constexpr size_t kSources = 8;
    static constexpr std::array<const char*, kSources> kSourceNames = {
        "tile", "slot", "gift_box", "lap_bonus", "signin", "welcome", "multiplier", "other"};
    // What a rewarded video was shown for.
    enum Placement { kForMultiplier, kForGiftBox, kForSlot, kForEnergy, kForSignin, kForOther };
    static constexpr size_t kPlacements = 6;
    static constexpr std::array<const char*, kPlacements> kPlacementNames = {
        "multiplier", "gift_box", "slot", "energy", "signin", "other"};
    // The kinds a roll ends on; a roll that completes a lap is a lap end.
    static constexpr size_t kLandingKinds = 5;
    static constexpr std::array<const char*, kLandingKinds> kLandingNames = {
        "plain", "gold", "cash", "jackpot", "lap_end"};

    uint64_t seed = 0;
    std::string policy;

    long rolls = 0;
    long laps = 0;
    long sessions = 0;
    double daysPlayed = 0;  // from the first start to the last quit, on the local clock

    long energySpent = 0;
    long energyBought = 0;
    long long goldEarned = 0;
    long long cashEarned = 0;  // hundredths
    int32_t finalGold = 0;
    int32_t finalCash = 0;
    int tierReached = 0;  // the highest tier the player's cash reached
    std::vector<Tier> tiers;
    long targetAtRoll = -1;  // cash reached kCashTarget
    double targetAtDay = -1;
    plat::DateTime firstStart;  // the local time of the first start

    long landPlain = 0, landGold = 0, landCash = 0, landJackpot = 0;

    long spins = 0;  // slot spins, free and paid with a video
    long videoSpins = 0;
    long spinWinsGold = 0, spinWinsCash = 0;

    long giftBoxes = 0;  // extra bonuses offered (the welcome box and lap boxes included)
    long giftBoxesOpened = 0;
    long signins = 0;
    long rateUs = 0;

    long videosAsked = 0;   // taps on a video button
    long videosShown = 0;   // videos the game put on screen
    long videosPaid = 0;    // tracked: a video confirmed its reward
    long videosFailed = 0;  // tracked: none ready in time, or it failed to show
    long videosClosedEarly = 0;
    long interstitialsShown = 0;   // tracked
    long interstitialsFailed = 0;  // tracked: none ready, or it failed to show

    std::array<long long, kSources> goldBySource{}, cashBySource{};
    std::array<long, kPlacements> videosByPlacement{};
    // Money paid from a landing until the next roll, by the landing's kind (sign-ins and the
    // welcome gift, which no landing pays, left out).
    std::array<long long, kLandingKinds> goldByLanding{}, cashByLanding{};
    long Landings(size_t kind) const;

    long errors = 0;  // error-log lines
    std::vector<std::string> firstErrors;
    long long frames = 0;
    double wallSeconds = 0;
    long peakKb = 0;  // the process's peak resident memory

    double RollsPerSecond() const { return wallSeconds > 0 ? double(rolls) / wallSeconds : 0; }

    Json ToJson() const;
    void WriteText(std::ostream& out) const;

    // Each figure of several runs' JSON as min, median, mean and max.
    static Json Spread(const std::vector<Json>& runs);
    // "not reached" (-1) is no figure: a reachedAt figure's statistics are those of the runs
    // that reached it, with "reached" (k) out of "runs" (N).
    static void WriteSpreadText(const Json& spread, size_t runs, std::ostream& out);
    // The designer's headline over several runs: days to each tier (k of N reached, median,
    // range), videos and energy bought per day, and which landing kind pays most per roll.
    static void WriteHeadline(const std::vector<Json>& runs, std::ostream& out);
};

// The process's peak resident memory (VmHWM) in kB, 0 where it cannot be read.
long PeakResidentKb();

}  // namespace app
