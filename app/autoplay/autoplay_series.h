#pragma once
// The economy of an autoplay run day by day, as CSV: one row per played day (day n is the
// n-th 24 hours since the first start, on the local clock), with that day's rolls, energy,
// videos, landings, slot spins and money by source, the balances and cash tier at its end,
// and on every row how the series was made.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/autoplay/autoplay_report.h"
#include "platform/pure/date_time.h"

namespace app {

// How a series was made, written on each of its rows.
struct SeriesProvenance {
    std::string player = "default";  // the player model's name
    std::string policy;              // every key of the policy played
    long rolls = 0;                  // rolls per run
    uint64_t seedFirst = 1, seedLast = 1;
    std::string table = "built-in";  // the table's file name
    std::string tableHash;           // of the table's JSON, whatever its spacing
    std::string variant;             // a sweep's edits, PATH=VALUE;...
    size_t tiers = 0;                // the table's cash tiers (its Range)
};

class AutoplaySeries {
  public:
    // The header line's columns, in order.
    static const char* Header();
    // The game's version, as the series records it.
    static const char* Version();

    AutoplaySeries(int run, uint64_t seed, SeriesProvenance provenance);
    // The run as it stands at `now` (the board free, the report up to date): whatever was
    // counted since the last sample belongs to the day of `now`.
    void Sample(const AutoplayReport& report, plat::DateTime now, int tier);
    // Closes the last day. Rows without the header, one per line.
    std::string Rows();

  private:
    struct Counts {
        long rolls = 0, energySpent = 0, energyBought = 0, videosShown = 0;
        long landPlain = 0, landGold = 0, landCash = 0, landJackpot = 0, laps = 0;
        long spins = 0, winsGold = 0, winsCash = 0;
        std::array<long long, AutoplayReport::kSources> gold{}, cash{};
        std::array<long, AutoplayReport::kPlacements> videos{};
    };
    static Counts Of(const AutoplayReport& r);
    void CloseDay();

    int run_;
    uint64_t seed_;
    std::string table_;  // quoted for CSV
    std::string made_;   // the provenance columns, ready for CSV
    int64_t day_ = -1;   // the day being counted, from 0; -1 before the first sample
    std::string date_;
    Counts dayStart_, last_;
    int32_t gold_ = 0, cash_ = 0;
    int tier_ = 0;
    std::string rows_;
};

}  // namespace app
