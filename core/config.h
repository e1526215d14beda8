#pragma once
// The tuning table: every amount the game pays, tiered by the player's cash. Row i of each
// list serves tier i; Range holds the tiers' lower cash bounds in hundredths.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources.h"

struct ExtraBonusConfig {
    int32_t rangeIndex = 0;  // a label; lookups go by position
    int32_t needTargetStep = 0;
    float goldBonusRate = 0;
    float cashBonusRate = 0;
    int32_t maxGoldBonus = 0;
    int32_t minGoldBonus = 0;
    int32_t maxCashBonus = 0;
    int32_t minCashBonus = 0;
};

struct SpecialPropsConfig {
    int32_t rangeIndex = 0;
    int32_t maxGoldReward = 0;
    int32_t minGoldReward = 0;
    int32_t maxCashReward = 0;
    int32_t minCashReward = 0;
    std::vector<float> goldMutiple;
    std::vector<float> cashMutiple;
};

struct JackpotConfig {
    float noRewardRate = 0;
    float goldRewardRate = 0;
    float cashRewardRate = 0;
    std::vector<int32_t> goldPool;
    std::vector<int32_t> cashPool;
};

class Config : public eng::Resource {
  public:
    // Amounts above this are refused, so that an inclusive draw (max + 1) cannot overflow.
    static constexpr int32_t kMaxAmount = 1'000'000'000;

    std::vector<int32_t> Range;
    std::vector<ExtraBonusConfig> ExtraBonusConfigs;
    std::vector<SpecialPropsConfig> SpecialPropsConfigs;
    std::vector<JackpotConfig> JackpotConfigConfigs;

    // Parses and checks a table. On a refusal: null, and *faults gets every fault found, each
    // naming the row and the field ("Config: ExtraBonusConfigs[2].maxGoldBonus: 10 is below
    // minGoldBonus 20").
    // `playable`, when given, adds the faults of checks outside the rules (the reels' icons).
    using Checks = std::function<std::vector<std::string>(const Config&)>;
    static std::shared_ptr<Config> Read(std::string_view json, std::vector<std::string>* faults,
                                        const Checks& playable = {});
    // The same with the faults in one text, a line each.
    static std::shared_ptr<Config> FromJson(std::string_view json, std::string* error);
    // Empty when the table is one the rolls can use without reading past a list or drawing
    // from weights a float cannot sum; else the first fault.
    std::string Check() const;
    // Every such fault.
    std::vector<std::string> Faults() const;
};
