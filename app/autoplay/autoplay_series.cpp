/*
 * Cuts the running totals of an autoplay report into one CSV row per played day. Sample keeps the
 * latest snapshot of the totals, and CloseDay writes the difference between it and the snapshot at
 * the day's start. Samples have to come in time order, and Rows comes last because it ends the
 * open day. The columns telling how the series was made are prepared once and repeated on each
 * row.
 */
#include "app/autoplay/autoplay_series.h"

#include <sstream>

namespace app {
namespace {

// Quotes a field only when a comma, quote or line break would split it, doubling inner quotes: a"b
// becomes "a""b".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The policy with ';' between its keys, so that the field needs no quotes.
std::string PolicyField(std::string policy) {
    for (char& c : policy)
        if (c == ',') c = ';';
    return CsvField(policy);
}

}  // namespace

// CloseDay writes its values by position, followed by made_, so a column added or moved here must
// change there too. Source and placement columns follow their enums.
const char* AutoplaySeries::Header() {
    return "run,seed,table,day,date,rolls,energy_spent,energy_bought,gold,cash,tier,"
           "videos_shown,landings_plain,landings_gold,landings_cash,landings_jackpot,laps,"
           "slot_spins,slot_wins_gold,slot_wins_cash,"
           "gold_tile,gold_slot,gold_gift_box,gold_lap_bonus,gold_signin,gold_welcome,"
           "gold_multiplier,gold_other,"
           "cash_tile,cash_slot,cash_gift_box,cash_lap_bonus,cash_signin,cash_welcome,"
           "cash_multiplier,cash_other,"
           "videos_multiplier,videos_gift_box,videos_slot,videos_energy,videos_signin,"
           "videos_other,"
           "player,policy,run_rolls,seed_first,seed_last,table_hash,version,variant,table_tiers";
}

const char* AutoplaySeries::Version() {
    return PAWNROLL_VERSION;
}

AutoplaySeries::AutoplaySeries(int run, uint64_t seed, SeriesProvenance p)
    : run_(run), seed_(seed), table_(CsvField(p.table)) {
    std::ostringstream made;
    made << CsvField(p.player) << ',' << PolicyField(p.policy) << ',' << p.rolls << ','
         << p.seedFirst << ',' << p.seedLast << ',' << CsvField(p.tableHash) << ',' << Version()
         << ',' << CsvField(p.variant) << ',' << p.tiers;
    made_ = made.str();
}

// Filled by position: the order must be that of Counts, and two swapped counters would still
// compile.
AutoplaySeries::Counts AutoplaySeries::Of(const AutoplayReport& r) {
    return {r.rolls,        r.energySpent,  r.energyBought, r.videosShown,  r.landPlain,
            r.landGold,     r.landCash,     r.landJackpot,  r.laps,         r.spins,
            r.spinWinsGold, r.spinWinsCash, r.goldBySource, r.cashBySource, r.videosByPlacement};
}

void AutoplaySeries::Sample(const AutoplayReport& report, plat::DateTime now, int tier) {
    // A clock set back before the first start counts as day 0. Otherwise whole days are cut off:
    // 90000 seconds is day 1, printed as 2.
    const int64_t day = report.firstStart.SecondsUntil(now) >= 0
                            ? int64_t(report.firstStart.SecondsUntil(now) / 86400)
                            : 0;
    // The old day is closed before last_ is replaced, which is what gives the new counts to the
    // new day. Days without a sample get no row.
    if (day != day_) {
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
    // No day is open before the first sample or just after closing, so calling Rows twice adds no
    // second row.
    if (day_ < 0) return;
    const Counts& a = dayStart_;
    const Counts& b = last_;
    std::ostringstream row;
    row << run_ << ',' << seed_ << ',' << table_ << ',' << day_ + 1 << ',' << date_ << ','
        << b.rolls - a.rolls << ',' << b.energySpent - a.energySpent << ','
        << b.energyBought - a.energyBought << ',' << gold_ << ',' << cash_ << ',' << tier_ << ','
        << b.videosShown - a.videosShown << ',' << b.landPlain - a.landPlain << ','
        << b.landGold - a.landGold << ',' << b.landCash - a.landCash << ','
        << b.landJackpot - a.landJackpot << ',' << b.laps - a.laps << ',' << b.spins - a.spins
        << ',' << b.winsGold - a.winsGold << ',' << b.winsCash - a.winsCash;
    for (size_t i = 0; i < b.gold.size(); ++i)
        row << ',' << b.gold[i] - a.gold[i];
    for (size_t i = 0; i < b.cash.size(); ++i)
        row << ',' << b.cash[i] - a.cash[i];
    for (size_t i = 0; i < b.videos.size(); ++i)
        row << ',' << b.videos[i] - a.videos[i];
    row << ',' << made_ << '\n';
    rows_ += row.str();
    // The end of this day is the zero point of the next.
    dayStart_ = last_;
    day_ = -1;
}

std::string AutoplaySeries::Rows() {
    CloseDay();
    return rows_;
}

}  // namespace app
