#pragma once
// Everything that outlives a run. The members' order and names are those of the save file.
#include <array>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/pure/date_time.h"

struct PlayerInfo {
    static constexpr int kTileCount = 28;  // entries of brickReward and brickRewardGet
    // The energy cap and the refill interval in seconds; SaveManager gives them their names
    // (PLAYER_MAXENERGY, PLAYER_SECOND), kept here so the rules reach them without the scene.
    static constexpr int32_t kMaxEnergy = 50;
    static constexpr int32_t kEnergySeconds = 900;

    // A default-constructed record is all zero and empty, as a bare serializable class is;
    // a first start uses NewRecord.
    bool firstLogin = false;
    int32_t gold = 0;
    int32_t cash = 0;
    int32_t energy = 0;
    int32_t totalWasteEnergy = 0;
    int32_t gameTimes = 0;
    int32_t step = 0;
    int32_t sceneIndex = 0;
    int32_t stepToGetExtraBonus = 0;
    int32_t nextsigninDay = 0;
    plat::DateTime lastSigninDate;
    plat::DateTime lastRevertEnergyDate;
    std::vector<int32_t> brickReward;
    std::vector<bool> brickRewardGet;
    bool soundOn = false;
    bool musicOn = false;
    bool showExchange = false;
    bool hasRateUs = false;

    // The record of a first start: full energy, plain tiles, the first sign-in due at once
    // and the refill clock one second before its first tick.
    static PlayerInfo NewRecord(plat::DateTime now, int32_t stepToGetExtraBonus);

    bool operator==(const PlayerInfo&) const = default;
};

// The members in declaration order, for code that goes through them one by one (the save
// file, its JSON form).
using PlayerInfoField =
    std::variant<bool PlayerInfo::*, int32_t PlayerInfo::*, plat::DateTime PlayerInfo::*,
                 std::vector<int32_t> PlayerInfo::*, std::vector<bool> PlayerInfo::*>;
struct PlayerInfoMember {
    std::string_view name;
    PlayerInfoField field;
};
inline constexpr std::array<PlayerInfoMember, 18> kPlayerInfoMembers = {{
    {"firstLogin", &PlayerInfo::firstLogin},
    {"gold", &PlayerInfo::gold},
    {"cash", &PlayerInfo::cash},
    {"energy", &PlayerInfo::energy},
    {"totalWasteEnergy", &PlayerInfo::totalWasteEnergy},
    {"gameTimes", &PlayerInfo::gameTimes},
    {"step", &PlayerInfo::step},
    {"sceneIndex", &PlayerInfo::sceneIndex},
    {"stepToGetExtraBonus", &PlayerInfo::stepToGetExtraBonus},
    {"nextsigninDay", &PlayerInfo::nextsigninDay},
    {"lastSigninDate", &PlayerInfo::lastSigninDate},
    {"lastRevertEnergyDate", &PlayerInfo::lastRevertEnergyDate},
    {"brickReward", &PlayerInfo::brickReward},
    {"brickRewardGet", &PlayerInfo::brickRewardGet},
    {"soundOn", &PlayerInfo::soundOn},
    {"musicOn", &PlayerInfo::musicOn},
    {"showExchange", &PlayerInfo::showExchange},
    {"hasRateUs", &PlayerInfo::hasRateUs},
}};

// Lambdas, one per member type, to std::visit a PlayerInfoField with.
template <class... F>
struct PlayerInfoVisitor : F... {
    using F::operator()...;
};
template <class... F>
PlayerInfoVisitor(F...) -> PlayerInfoVisitor<F...>;
