/*
 * Answers what a finished walk leads to from plain numbers and the player record; only
 * LapAsksRating reads or changes that record, the other answers depend on their arguments alone.
 */
#include "core/landing.h"

#include "core/player_info.h"
#include "shared/tile_kind.h"

Landing::Landing(PlayerInfo& player) : player_(player) {}

// A plain tile 5 with the bonus due gives ExtraBonus; tile 0 gives RollAgain.
Landing::Pays Landing::WhatTilePays(int32_t kind, int32_t tile, bool canGetExtraBonus) {
    switch (kind) {
        case TileKind::Plain:
            return canGetExtraBonus && tile != 0 ? Pays::ExtraBonus : Pays::RollAgain;
        case TileKind::Jackpot:
            return Pays::Jackpot;
        case TileKind::Cash:
            return Pays::CashProp;
        case TileKind::Gold:
            return Pays::GoldProp;
        default:
            return Pays::RollAgain;
    }
}

bool Landing::CompletesLap(int32_t step, int32_t tileCount) {
    // With 28 tiles, step 27 is still on the board and 28 completes the lap.
    return step >= tileCount;
}

bool Landing::LapAsksRating() {
    if (player_.hasRateUs || !player_.showExchange) return false;
    // Set before answering, so the next lap gets false.
    player_.hasRateUs = true;
    return true;
}

RewardType Landing::AmountShown(int32_t kind, RewardType pending) {
    if (kind == TileKind::Gold && pending == RewardType::Gold) return RewardType::Gold;
    if (kind == TileKind::Cash && pending == RewardType::Cash) return RewardType::Cash;
    return RewardType::Null;
}
