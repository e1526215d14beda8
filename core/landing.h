#pragma once
// What a walk's landing decides, on the bare tile kind and the player record: what the last
// tile pays, when a hop completes a lap, whether the lap asks for a rating, and which amount
// the landing mark shows. GameManager does the scene's part (panels, props, the mark).
#include <cstdint>

#include "shared/reward_type.h"

struct PlayerInfo;

class Landing {
  public:
    explicit Landing(PlayerInfo& player);

    enum class Pays {
        RollAgain,   // nothing: the roll button is free again
        ExtraBonus,  // the bonus countdown ran out: the extra bonus's reward panel
        Jackpot,     // the slot panel
        CashProp,    // a cash prop's roll, then the reward panel
        GoldProp,    // a gold prop's roll, then the reward panel
    };
    // The last hop ends on `tile`, of `kind`. The extra bonus is paid on a plain tile other
    // than the start; a kind no deal makes (a damaged record) gives the roll back.
    static Pays WhatTilePays(int32_t kind, int32_t tile, bool canGetExtraBonus);
    // A hop that reaches `step` on a board of `tileCount` tiles has run past the last tile.
    static bool CompletesLap(int32_t step, int32_t tileCount);
    // The lap's rule on the record: the first lap once the exchange shows asks for a rating,
    // once ever. Answers whether this lap asks.
    bool LapAsksRating();
    // The mark's "+N" only where this landing wrote a gold or cash amount of its own kind.
    static RewardType AmountShown(int32_t kind, RewardType pending);

  private:
    PlayerInfo& player_;
};
