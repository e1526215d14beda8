#pragma once
// What the game can use of each member of a loaded record. A save file may hold any 32-bit
// value (crafted, or written by a damaged build); a value outside its range would hang the
// pawn's placement, stall every roll or show a negative balance, so it is put back in range
// once, where the record is loaded.
#include <cstdint>
#include <string>
#include <vector>

#include "core/player_info.h"

struct PlayerInfoCorrection {
    std::string member;
    std::string detail;  // "2147483647 is outside 0..27; 0 is used"
    std::string Message() const { return member + " " + detail; }
};

// Puts every member the game cannot use back in range, in place; one entry per member
// changed, in member order.
std::vector<PlayerInfoCorrection> CorrectPlayerInfo(PlayerInfo& record);
