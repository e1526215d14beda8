#pragma once
// The economy of an autoplay run day by day, as CSV: one row per played day (a calendar day
// on the local clock on which the game was open), with that day's rolls, energy, videos,
// landings and slot spins, and the balances and cash tier at its end.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/autoplay_report.h"
#include "platform/date_time.h"

namespace app {

class AutoplaySeries {
  public:
    // The header line's columns, in order.
    static const char* Header();

    AutoplaySeries(int run, uint64_t seed, std::string table);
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
    };
    static Counts Of(const AutoplayReport& r);
    void CloseDay();

    int run_;
    uint64_t seed_;
    std::string table_;      // quoted for CSV
    int64_t firstDay_ = -1;  // days are counted from the report's first start
    int64_t day_ = -1;       // the day being counted; -1 before the first sample
    std::string date_;
    Counts dayStart_, last_;
    int32_t gold_ = 0, cash_ = 0;
    int tier_ = 0;
    std::string rows_;
};

}  // namespace app
