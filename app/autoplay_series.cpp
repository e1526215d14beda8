/*
 * Turns an autoplay run's running totals into CSV rows, one per closed day. Each sample replaces
 * the latest totals, and closing a day writes how far they have moved since the previous close,
 * while balances and tier go out as last sampled. A sample on a new day closes the old one first,
 * and asking for the rows closes the day still open.
 */
#include "app/autoplay_series.h"

#include <sstream>

namespace app {
namespace {

// A quote inside is doubled, so a"b becomes "a""b"; text without commas, quotes or line breaks
// stays bare.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

// The column order must match what CloseDay streams.
const char* AutoplaySeries::Header() {
    return "run,seed,table,day,date,rolls,energy_spent,energy_bought,gold,cash,tier,"
           "videos_shown,landings_plain,landings_gold,landings_cash,landings_jackpot,laps,"
           "slot_spins,slot_wins_gold,slot_wins_cash";
}

AutoplaySeries::AutoplaySeries(int run, uint64_t seed, std::string table)
    : run_(run), seed_(seed), table_(CsvField(table)) {}

// Filled by position: since the fields are all long, a swapped pair would still compile and land
// in the wrong column.
AutoplaySeries::Counts AutoplaySeries::Of(const AutoplayReport& r) {
    return {r.rolls,     r.energySpent, r.energyBought, r.videosShown,
            r.landPlain, r.landGold,    r.landCash,     r.landJackpot,
            r.laps,      r.spins,       r.spinWinsGold, r.spinWinsCash};
}

void AutoplaySeries::Sample(const AutoplayReport& report, plat::DateTime now, int tier) {
    const int64_t day = now.Ticks() / plat::DateTime::kTicksPerDay;
    // Set once, so day numbers keep one origin: a first start on day 100 makes day 102 number 3,
    // even if 101 was not played.
    if (firstDay_ < 0) firstDay_ = report.firstStart.Ticks() / plat::DateTime::kTicksPerDay;
    if (day != day_) {
        // Must run before last_ is overwritten, or the new day's counts would go into the old
        // day's row.
        CloseDay();
        day_ = day;
        date_ = now.ToText().substr(0, 10);
    }
    last_ = Of(report);
    gold_ = report.finalGold;
    cash_ = report.finalCash;
    tier_ = tier;
}

void AutoplaySeries::CloseDay() {
    if (day_ < 0) return;
    const Counts& a = dayStart_;
    const Counts& b = last_;
    std::ostringstream row;
    row << run_ << ',' << seed_ << ',' << table_ << ',' << day_ - firstDay_ + 1 << ',' << date_
        << ',' << b.rolls - a.rolls << ',' << b.energySpent - a.energySpent << ','
        << b.energyBought - a.energyBought << ',' << gold_ << ',' << cash_ << ',' << tier_ << ','
        << b.videosShown - a.videosShown << ',' << b.landPlain - a.landPlain << ','
        << b.landGold - a.landGold << ',' << b.landCash - a.landCash << ','
        << b.landJackpot - a.landJackpot << ',' << b.laps - a.laps << ',' << b.spins - a.spins
        << ',' << b.winsGold - a.winsGold << ',' << b.winsCash - a.winsCash << '\n';
    rows_ += row.str();
    dayStart_ = last_;
    // With no day open, a repeated close adds no row.
    day_ = -1;
}

std::string AutoplaySeries::Rows() {
    CloseDay();
    return rows_;
}

}  // namespace app
