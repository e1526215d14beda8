/*
 * Turns the counters of a finished autoplay run into JSON and a readable summary, and sums up
 * several runs as a spread and a headline. ToJson is the hub: Spread and WriteHeadline work from
 * its output and look figures up by key, so a key renamed there must be renamed in them as well.
 * Cash stays in hundredths in the JSON and in the spread; WriteText and WriteHeadline convert it
 * as they print. The text writers build their output in a local stream first, so the caller's
 * stream keeps its own number formatting.
 */
#include "app/autoplay/autoplay_report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>

namespace app {
namespace {

using Json = AutoplayReport::Json;

// Zero when nothing was counted, so a tier without rolls or a run without spins shows 0 instead of
// dividing by zero.
double Per(long long amount, long count) {
    return count > 0 ? double(amount) / double(count) : 0.0;
}

// Cash hundredths as money, with a sign and at any size.
std::string Money(long long cash) {
    std::ostringstream s;
    // The sign is taken off before splitting, because -5 / 100 is 0 and would lose it. With it
    // apart, -5 gives "-0.05" and -1234 gives "-12.34"; the zero fill supplies the tens digit.
    const long long a = cash < 0 ? -cash : cash;
    s << (cash < 0 ? "-" : "") << a / 100 << "." << std::setw(2) << std::setfill('0') << a % 100;
    return s.str();
}

// These figures use -1 for "not reached", which must not enter a mean or a minimum. The leading
// dot lets one test cover both the tiers and the cash target.
bool IsReachedAt(const std::string& path) {
    return path.ends_with(".reachedAtRoll") || path.ends_with(".reachedAtDay");
}

// Works on its own copy, so the caller's order survives the sort. An even count averages the
// middle two: 1, 2, 4, 10 gives (2 + 4) / 2 = 3. An empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Every number of `j` under a dotted path ("gold.perRoll", "tiers.0.rolls"); a reachedAt
// figure of -1 (not reached) is named in `order` but holds no value.
void Flatten(const Json& j, const std::string& path, std::map<std::string, double>& out,
             std::vector<std::string>& order) {
    if (j.is_object()) {
        // The root has an empty path, so its keys get no leading dot: "rolls", then "gold.perRoll"
        // one level down.
        for (auto it = j.begin(); it != j.end(); ++it)
            Flatten(it.value(), path.empty() ? it.key() : path + "." + it.key(), out, order);
    } else if (j.is_array()) {
        // Array items are known by position, so a position has to mean the same thing in each run
        // compared; ToJson keeps tiers and landing kinds in a fixed order for this.
        for (size_t i = 0; i < j.size(); ++i)
            Flatten(j[i], path + "." + std::to_string(i), out, order);
    } else if (j.is_number() && path != "seed" && !path.ends_with(".tier")) {
        // `order` is shared by all the runs being spread, so a path is added once, at its first
        // sight. The seed and the tier index label a run or a row and are no measurements; texts
        // such as the policy drop out as non-numbers.
        if (std::find(order.begin(), order.end(), path) == order.end()) order.push_back(path);
        // The path is already in `order` here, so a tier that no run reached still gets a row in
        // the spread.
        if (!(IsReachedAt(path) && j.get<double>() < 0)) out[path] = j.get<double>();
    }
}

}  // namespace

// The Json type keeps its keys in insertion order, so the order of these assignments is the order
// in the output and, through Flatten, the order of the spread's rows.
Json AutoplayReport::ToJson() const {
    Json j;
    j["seed"] = seed;
    j["policy"] = policy;
    j["rolls"] = rolls;
    j["laps"] = laps;
    j["sessions"] = sessions;
    j["daysPlayed"] = daysPlayed;
    j["energy"] = {{"spent", energySpent}, {"bought", energyBought}};
    j["gold"] = {{"earned", goldEarned}, {"perRoll", Per(goldEarned, rolls)}, {"final", finalGold}};
    j["cash"] = {{"earned", cashEarned}, {"perRoll", Per(cashEarned, rolls)}, {"final", finalCash}};
    j["tierReached"] = tierReached;
    Json t = Json::array();
    // A tier not reached is written with its -1 as it stands; readers test for values below zero.
    for (size_t i = 0; i < tiers.size(); ++i)
        t.push_back({{"tier", i},
                     {"rolls", tiers[i].rolls},
                     {"gold", tiers[i].gold},
                     {"cash", tiers[i].cash},
                     {"goldPerRoll", Per(tiers[i].gold, tiers[i].rolls)},
                     {"cashPerRoll", Per(tiers[i].cash, tiers[i].rolls)},
                     {"reachedAtRoll", tiers[i].reachedAtRoll},
                     {"reachedAtDay", tiers[i].reachedAtDay}});
    j["tiers"] = t;
    // Uses the same reachedAt keys as a tier, which lets WriteHeadline read either one through a
    // single reference.
    j["target"] = {
        {"cash", kCashTarget}, {"reachedAtRoll", targetAtRoll}, {"reachedAtDay", targetAtDay}};
    j["landings"] = {
        {"plain", landPlain}, {"gold", landGold}, {"cash", landCash}, {"jackpot", landJackpot}};
    j["jackpot"] = {{"spins", spins},
                    {"videoSpins", videoSpins},
                    {"winsGold", spinWinsGold},
                    {"winsCash", spinWinsCash},
                    {"winsPerSpin", Per(spinWinsGold + spinWinsCash, spins)}};
    j["giftBoxes"] = {{"offered", giftBoxes}, {"opened", giftBoxesOpened}};
    j["signins"] = signins;
    j["rateUs"] = rateUs;
    j["ads"] = {{"videosAsked", videosAsked},
                {"videosShown", videosShown},
                {"videosPaid", videosPaid},
                {"videosFailed", videosFailed},
                {"videosClosedEarly", videosClosedEarly},
                {"interstitialsShown", interstitialsShown},
                {"interstitialsFailed", interstitialsFailed}};
    Json gold = Json::object(), cash = Json::object(), placed = Json::object();
    // The index is the Source value, so the name table must stay in the enum's order or money
    // appears under the wrong name.
    for (size_t i = 0; i < kSources; ++i) {
        gold[kSourceNames[i]] = goldBySource[i];
        cash[kSourceNames[i]] = cashBySource[i];
    }
    j["sources"] = {{"gold", gold}, {"cash", cash}};
    for (size_t i = 0; i < kPlacements; ++i)
        placed[kPlacementNames[i]] = videosByPlacement[i];
    j["videosByPlacement"] = placed;
    // WriteHeadline adds these entries up by position, not by their "kind" text.
    Json pays = Json::array();
    for (size_t k = 0; k < kLandingKinds; ++k)
        pays.push_back({{"kind", kLandingNames[k]},
                        {"landings", Landings(k)},
                        {"gold", goldByLanding[k]},
                        {"cash", cashByLanding[k]},
                        {"goldPerLanding", Per(goldByLanding[k], Landings(k))},
                        {"cashPerLanding", Per(cashByLanding[k], Landings(k))}});
    j["landingPays"] = pays;
    j["errors"] = errors;
    j["firstErrors"] = firstErrors;
    j["frames"] = frames;
    j["wallSeconds"] = wallSeconds;
    j["rollsPerSecond"] = RollsPerSecond();
    j["peakKb"] = peakKb;
    return j;
}

// Lap ends are counted by `laps`, since a roll that completes a lap is not added to its tile's own
// count. An unknown kind gives 0.
long AutoplayReport::Landings(size_t kind) const {
    // Must follow the order of kLandingNames, the order goldByLanding and cashByLanding are
    // indexed in too.
    const long counts[kLandingKinds] = {landPlain, landGold, landCash, landJackpot, laps};
    return kind < kLandingKinds ? counts[kind] : 0;
}

void AutoplayReport::WriteText(std::ostream& out) const {
    std::ostringstream o;
    // Fixed notation and a precision stay in force on the stream, so a precision is set again
    // wherever the next fraction needs a different one.
    o << std::fixed;
    o << "autoplay: " << rolls << " rolls, seed " << seed << ", policy " << policy << "\n";
    o << "  sessions " << sessions << ", laps " << laps << ", days played " << std::setprecision(2)
      << daysPlayed << "\n";
    o << "  energy: spent " << energySpent << ", bought " << energyBought << "\n";
    o << "  gold: earned " << goldEarned << " (" << std::setprecision(1) << Per(goldEarned, rolls)
      << " per roll), balance " << finalGold << "\n";
    // Per gives hundredths per roll: 1234 hundredths over 100 rolls is 12.34, printed as 0.1234
    // after the division.
    o << "  cash: earned " << Money(cashEarned) << " (" << std::setprecision(4)
      << Per(cashEarned, rolls) / 100 << " per roll), balance " << Money(finalCash) << "\n";
    o << "  tier reached: " << tierReached << "\n";
    o << "  per tier:   tier   rolls   gold/roll   cash/roll   reached at roll (day)\n";
    for (size_t i = 0; i < tiers.size(); ++i) {
        char line[160];
        std::snprintf(line, sizeof line, "             %4zu  %6ld  %10.1f  %10.4f", i,
                      tiers[i].rolls, Per(tiers[i].gold, tiers[i].rolls),
                      Per(tiers[i].cash, tiers[i].rolls) / 100);
        o << line;
        // Roll 0 is a real answer, for the tier held at the start, so the test is against zero and
        // not for a positive number. A tier not reached ends its row after the cash column.
        if (tiers[i].reachedAtRoll >= 0) {
            std::snprintf(line, sizeof line, "   %ld (%.1f)", tiers[i].reachedAtRoll,
                          tiers[i].reachedAtDay);
            o << line;
        }
        o << "\n";
    }
    o << "  cash target " << Money(kCashTarget) << ": ";
    if (targetAtRoll >= 0)
        o << "reached at roll " << targetAtRoll << ", day " << std::setprecision(1) << targetAtDay
          << "\n";
    else
        o << "not reached\n";
    o << "  landings: plain " << landPlain << ", gold " << landGold << ", cash " << landCash
      << ", jackpot " << landJackpot << "\n";
    o << "  slot: " << spins << " spins (" << videoSpins << " paid with a video), " << spinWinsGold
      << " gold wins, " << spinWinsCash << " cash wins, " << std::setprecision(3)
      << Per(spinWinsGold + spinWinsCash, spins) << " wins per spin\n";
    o << "  gift boxes: " << giftBoxes << " offered, " << giftBoxesOpened << " opened\n";
    o << "  sign-ins: " << signins << ", rate-us shown: " << rateUs << "\n";
    o << "  videos: asked " << videosAsked << ", shown " << videosShown << ", paid " << videosPaid
      << ", failed " << videosFailed << ", closed early " << videosClosedEarly << "\n";
    o << "  interstitials: shown " << interstitialsShown << ", failed " << interstitialsFailed
      << "\n";
    o << "  error-log lines: " << errors << "\n";
    for (const auto& e : firstErrors)
        o << "    " << e << "\n";
    o << "  frames " << frames << ", " << std::setprecision(2) << wallSeconds << " s wall, "
      << std::setprecision(0) << RollsPerSecond() << " rolls/s, peak memory "
      << std::setprecision(1) << double(peakKb) / 1024 << " MB\n";
    out << o.str();
}

// Turns a list of runs into a list of values per figure, then takes the statistics of each. Three
// runs reaching a tier on days 4, -1 and 6 leave the values 4 and 6: median 5, mean 5, reached 2
// of 3 runs.
Json AutoplayReport::Spread(const std::vector<Json>& runs) {
    std::map<std::string, std::vector<double>> values;
    std::vector<std::string> order;
    for (const Json& run : runs) {
        std::map<std::string, double> flat;
        Flatten(run, "", flat, order);
        // A run that lacks a figure, for instance because its table has fewer tiers, adds nothing,
        // so the lists can differ in length.
        for (const auto& [k, v] : flat)
            values[k].push_back(v);
    }
    Json spread = Json::object();
    for (const std::string& key : order) {
        // For a figure that no run reached, this lookup creates an empty list, which becomes the
        // row of nulls below.
        std::vector<double> v = values[key];
        // Sorted so that the first and last values serve as minimum and maximum.
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (double x : v)
            sum += x;
        const size_t n = v.size();
        Json s = Json::object();
        if (n == 0) {
            s = {{"min", nullptr}, {"median", nullptr}, {"mean", nullptr}, {"max", nullptr}};
        } else {
            s = {{"min", v.front()},
                 {"median", Median(v)},
                 {"mean", sum / double(n)},
                 {"max", v.back()}};
        }
        // Here "runs" is the full number of runs, the N of "k of N"; for other figures it is how
        // many runs had the figure.
        if (IsReachedAt(key)) {
            s["reached"] = n;
            s["runs"] = runs.size();
        } else {
            s["runs"] = n;
        }
        spread[key] = s;
    }
    return spread;
}

void AutoplayReport::WriteSpreadText(const Json& spread, size_t runs, std::ostream& out) {
    std::ostringstream o;
    o << "spread over " << runs
      << " runs (cash in hundredths; figures zero in every run left out):\n";
    char line[200];
    std::snprintf(line, sizeof line, "  %-28s %12s %12s %12s %12s\n", "figure", "min", "median",
                  "mean", "max");
    o << line;
    for (auto it = spread.begin(); it != spread.end(); ++it) {
        const Json& s = it.value();
        std::string reached;
        if (s.contains("reached"))
            reached = "  reached " + std::to_string(s["reached"].get<size_t>()) + " of " +
                      std::to_string(s["runs"].get<size_t>());
        // A null minimum comes from a figure with no values; its row stays, with dashes, so that
        // "reached 0 of N" can be read.
        if (s["min"].is_null()) {
            std::snprintf(line, sizeof line, "  %-28s %12s %12s %12s %12s", it.key().c_str(), "-",
                          "-", "-", "-");
            o << line << reached << "\n";
            continue;
        }
        // A reachedAt figure of 0 in all runs is kept: it means "from the start", not "nothing
        // happened".
        if (s["min"].get<double>() == 0 && s["max"].get<double>() == 0 && reached.empty()) continue;
        // Four significant digits keep the columns narrow, so a large figure turns to exponent
        // form: 1234567 prints as 1.235e+06.
        std::snprintf(line, sizeof line, "  %-28s %12.4g %12.4g %12.4g %12.4g", it.key().c_str(),
                      s["min"].get<double>(), s["median"].get<double>(), s["mean"].get<double>(),
                      s["max"].get<double>());
        o << line << reached << "\n";
    }
    out << o.str();
}

// Expects at least one run, since the per-day figures read the minimum and maximum of their lists
// directly. The days come from reachedAtDay, the daily rates from daysPlayed.
void AutoplayReport::WriteHeadline(const std::vector<Json>& runs, std::ostream& out) {
    std::ostringstream o;
    char line[200];
    const size_t n = runs.size();
    // Prints one "days to" row from the runs that got there, as count out of `of`, median and
    // range. It overwrites the shared `line`, so text placed there earlier must already be in the
    // stream.
    auto range = [&](const char* what, const std::vector<double>& v, size_t of) {
        if (v.empty()) {
            std::snprintf(line, sizeof line, "  %-22s %3zu/%-3zu %8s %17s\n", what, v.size(), of,
                          "-", "-");
        } else {
            // The list is not sorted, so the ends are searched for; Median sorts a copy and leaves
            // these iterators valid.
            const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            std::snprintf(line, sizeof line, "  %-22s %3zu/%-3zu %8.1f %8.1f - %.1f\n", what,
                          v.size(), of, Median(v), *lo, *hi);
        }
        o << line;
    };
    o << "headline (days: elapsed since the first start; of those runs that reached it):\n";
    std::snprintf(line, sizeof line, "  %-22s %7s %8s %17s\n", "days to", "reached", "median",
                  "range");
    o << line;
    // Runs played on different tables can have different tier counts; the longest decides how many
    // rows there are.
    size_t tiers = 0;
    for (const Json& r : runs)
        tiers = std::max(tiers, r["tiers"].size());
    // Tier 0 is skipped because it needs no reaching. The index one past the last tier stands for
    // the cash target: with 4 tiers the passes are 1, 2, 3 and then the target.
    for (size_t t = 1; t <= tiers; ++t) {
        std::vector<double> days;
        const bool target = t == tiers;
        for (const Json& r : runs) {
            // A run without this tier yields a null Json, which fails the object test and so
            // counts as not reached. The const reference keeps the temporary value alive for the
            // rest of the pass.
            const Json& at =
                target ? r["target"] : (t < r["tiers"].size() ? r["tiers"][t] : Json());
            if (at.is_object() && at["reachedAtDay"].get<double>() >= 0)
                days.push_back(at["reachedAtDay"].get<double>());
        }
        const std::string what =
            target ? "cash target " + Money(kCashTarget) : "tier " + std::to_string(t);
        range(what.c_str(), days, n);
    }
    std::vector<double> videos, energy;
    for (const Json& r : runs) {
        // A run shorter than a day is not scaled up: 12 videos in a quarter of a day count as 12 a
        // day, not 48.
        const double days = std::max(1.0, r["daysPlayed"].get<double>());
        videos.push_back(r["ads"]["videosShown"].get<double>() / days);
        energy.push_back(r["energy"]["bought"].get<double>() / days);
    }
    std::snprintf(line, sizeof line, "  %-30s %8s %17s\n", "per day (a run's days, at least 1)",
                  "median", "range");
    o << line;
    for (const auto& [what, v] : {std::pair{"videos shown", &videos}, {"energy bought", &energy}}) {
        const auto [lo, hi] = std::minmax_element(v->begin(), v->end());
        std::snprintf(line, sizeof line, "  %-30s %8.1f %8.1f - %.1f\n", what, Median(*v), *lo,
                      *hi);
        o << line;
    }
    // Which landing kind pays most per roll that ends there, over all the runs together, and
    // what it adds to every roll (a rare kind can pay much and add little).
    double all = 0, landings[kLandingKinds] = {}, gold[kLandingKinds] = {},
           cash[kLandingKinds] = {};
    // Adds landings and money over the runs before dividing, so a run weighs by its landings: one
    // landing paying 100 and 99 in another run paying nothing average 1, not 50.
    for (size_t k = 0; k < kLandingKinds; ++k)
        for (const Json& r : runs) {
            if (!r.contains("landingPays") || k >= r["landingPays"].size()) continue;
            const Json& p = r["landingPays"][k];
            landings[k] += p["landings"].get<double>();
            gold[k] += p["gold"].get<double>();
            cash[k] += p["cash"].get<double>();
            all += p["landings"].get<double>();
        }
    o << "  pays per landing (all runs)   landings   gold/landing   cash/landing   cash per 100 "
         "rolls\n";
    for (size_t k = 0; k < kLandingKinds; ++k) {
        // The last column needs no division by 100, as hundredths per roll equal whole cash per
        // 100 rolls: 5000 hundredths over 1000 rolls is 5 per roll, that is 50.00 per 1000 rolls
        // or 5.00 per 100.
        std::snprintf(line, sizeof line, "  %-28s %10.0f %14.1f %14.4f %14.4f\n", kLandingNames[k],
                      landings[k], landings[k] > 0 ? gold[k] / landings[k] : 0,
                      landings[k] > 0 ? cash[k] / landings[k] / 100 : 0,
                      all > 0 ? cash[k] / all : 0);
        o << line;
    }
    out << o.str();
}

// The label takes six characters; strtol then skips the blanks and stops at the unit. Where the
// file does not exist the first read fails and the result is 0.
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

}  // namespace app
