/*
 * Reads the game's reward table from JSON and hands it out only if it has no fault at all.
 * Config::Read parses the text, copies it field by field through Reader, then runs Faults and an
 * optional extra check on the result. Problems are collected along the way, so one run reports as
 * many as it can. Reader replaces an unreadable value with 0 and marks its row or list as broken,
 * and Read then drops later complaints about that unit. This works only because every message
 * starts with the unit's name, spelt the same way in both stages.
 */
#include "core/config.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/pure/json_text.h"

namespace {

using nlohmann::json;

// A table nests four levels deep (table, list, row, list); more is no table of ours.
constexpr int kMaxDepth = 16;

// Builds the path that starts a message: "ExtraBonusConfigs[2]" and "minCashBonus" give
// "ExtraBonusConfigs[2].minCashBonus", and an empty row, meaning the top level, gives the field
// alone. UnitsOf cuts at the dot, so the separator must stay the same in both.
std::string At(const std::string& row, const std::string& field) {
    return row.empty() ? field : row + "." + field;
}

// A value as an error quotes it: short, whatever the file holds.
std::string Shown(const json& v) {
    // The indent of -1 keeps the value on one line, and the replace handler stops dump from
    // throwing on text that is not valid UTF-8.
    return plat::Excerpt(v.dump(-1, ' ', false, json::error_handler_t::replace), 40);
}

// Levenshtein distance that ignores ASCII case, kept in a single row of the usual matrix.
// "goldpool" is 0 away from "goldPool", and "cashPol" is 1 away from "cashPool".
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Before it is overwritten, row[j] still holds the value for the previous letter of
            // `a`. It is saved because the next column needs it as its diagonal.
            const size_t up = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Reads a table, noting every fault instead of stopping at the first. A row or list with a
// fault is "broken": the rules' checks skip it, so a missing field is not reported again as
// the 0 that stands in for it.
class Reader {
  public:
    std::vector<std::string> faults;
    std::set<std::string> broken;
    // This must be set before anything is read, since Fault marks whatever it names at that
    // moment. A stale name would silence the checks of the wrong row.
    std::string unit;  // the row or list being read

    // Pass `breaks` as false for a fault that leaves the values read intact, so that the unit's
    // own checks still run.
    void Fault(const std::string& where, const std::string& why, bool breaks = true) {
        faults.push_back(where + ": " + why);
        if (breaks) broken.insert(unit);
    }

    // The pointer refers into `obj` and is valid only as long as the parsed document is. Null
    // means the fault has already been noted, so callers must not report it again.
    const json* Member(const json& obj, const std::string& row, const char* field) {
        auto it = obj.find(field);
        if (it == obj.end()) {
            Fault(At(row, field), "missing");
            return nullptr;
        }
        return &*it;
    }

    int32_t ToInt(const json& v, const std::string& where) {
        // A number written as 3.0 is a float to the JSON library and is refused here, even though
        // its value is whole.
        if (!v.is_number_integer()) {
            Fault(where, "must be a whole number, not " + Shown(v));
            return 0;
        }
        // Unsigned values are compared as unsigned, because one above the int64 range would turn
        // negative if read as int64: 18446744073709551615 would become -1 and pass. A plain
        // 3000000000 fails against the limit of 2147483647.
        const bool inRange =
            v.is_number_unsigned()
                ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                      v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!inRange) {
            Fault(where, Shown(v) + " is out of range");
            return 0;
        }
        return static_cast<int32_t>(v.get<int64_t>());
    }

    float ToFloat(const json& v, const std::string& where) {
        if (!v.is_number()) {
            Fault(where, "must be a number, not " + Shown(v));
            return 0;
        }
        const double d = v.get<double>();
        // The range is tested while the value is still a double, since converting one beyond
        // float's range is undefined. 1e39 is refused here; whole numbers are accepted like any
        // others.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            Fault(where, Shown(v) + " is out of range");
            return 0;
        }
        return static_cast<float>(d);
    }

    int32_t Int(const json& obj, const std::string& row, const char* field) {
        const json* v = Member(obj, row, field);
        return v ? ToInt(*v, At(row, field)) : 0;
    }

    float Float(const json& obj, const std::string& row, const char* field) {
        const json* v = Member(obj, row, field);
        return v ? ToFloat(*v, At(row, field)) : 0;
    }

    // The list `field`, or null (a fault) when it is missing or no list.
    const json* Array(const json& obj, const std::string& row, const char* field) {
        const json* v = Member(obj, row, field);
        if (v && !v->is_array()) {
            Fault(At(row, field), "must be a list, not " + Shown(*v));
            return nullptr;
        }
        return v;
    }

    // Faulty elements keep their place as 0, so the indexes in later messages match the file.
    // `convert` is ToInt or ToFloat, and each element is named by its position, as in
    // "goldPool[2]". A missing list gives an empty vector, with the fault noted by Array.
    template <class T>
    std::vector<T> List(const json& obj, const std::string& row, const char* field,
                        T (Reader::*convert)(const json&, const std::string&)) {
        std::vector<T> out;
        if (const json* a = Array(obj, row, field))
            for (size_t i = 0; i < a->size(); ++i)
                out.push_back(
                    (this->*convert)((*a)[i], At(row, field) + "[" + std::to_string(i) + "]"));
        return out;
    }

    // A misspelt field would otherwise be reported as missing without naming the culprit.
    bool OnlyFields(const json& obj, const std::string& row,
                    std::initializer_list<const char*> known) {
        // False means that there are no fields to read at all, so the caller skips the row.
        // Unknown fields are noted but still give true.
        if (!obj.is_object()) {
            Fault(row.empty() ? "table" : row, "must be an object, not " + Shown(obj));
            return false;
        }
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::find_if(known.begin(), known.end(),
                             [&](const char* k) { return it.key() == k; }) != known.end())
                continue;
            const char* nearest = nullptr;
            size_t best = 0;
            for (const char* k : known)
                if (size_t d = EditDistance(it.key(), k); !nearest || d < best) {
                    nearest = k;
                    best = d;
                }
            std::string why = "unknown field";
            // A suggestion is made within 2 edits, or within a third of the known name's length if
            // that is more: up to 4 for the 14 letters of needTargetStep, but 2 for the 8 of
            // goldPool. On a tie the name listed first wins.
            if (nearest && best <= std::max<size_t>(2, std::string_view(nearest).size() / 3))
                why += " (did you mean " + std::string(nearest) + "?)";
            // The key comes straight from the file, so it is shortened and made printable before
            // it goes into a message. The unit is not marked broken, because an extra field spoils
            // none of the known ones.
            Fault(At(row, plat::Printable(plat::Excerpt(it.key(), 40))), why, false);
        }
        return true;
    }
};

// Read uses this for the unit and Faults for its messages. The two must give identical text, or
// faults of a broken row would no longer be filtered out.
std::string Row(const char* list, size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

// Checks of one row; each returns the first fault, or empty.
std::string Amounts(const std::string& row, const char* minName, int32_t min, const char* maxName,
                    int32_t max) {
    // The order matters: once all three tests pass, 0 <= min <= max <= kMaxAmount holds, although
    // min is never compared with the upper limit itself.
    if (min < 0) return At(row, minName) + ": " + std::to_string(min) + " is below 0";
    if (max > Config::kMaxAmount)
        return At(row, maxName) + ": " + std::to_string(max) + " is above " +
               std::to_string(Config::kMaxAmount);
    if (max < min)
        return At(row, maxName) + ": " + std::to_string(max) + " is below " + minName + " " +
               std::to_string(min);
    return {};
}

// Rates are weights of one draw, summed as floats by the rolls.
std::string Rates(const std::string& row, std::initializer_list<std::pair<const char*, float>> rs) {
    double sum = 0;
    std::string names;
    for (const auto& [name, rate] : rs) {
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused as well.
        if (!(rate >= 0)) return At(row, name) + ": " + std::to_string(rate) + " is negative";
        sum += rate;
        names += (names.empty() ? "" : " + ") + std::string(name);
    }
    if (!(sum > 0)) return row + ": the rates " + names + " sum to 0";
    // The sum is kept as a double so that it can exceed float's range and be noticed: two rates of
    // 3e38 are each valid floats, but their 6e38 is not. The weights need not add up to 1.
    if (sum > std::numeric_limits<float>::max())
        return row + ": the rates " + names +
               " sum beyond the largest float, so one of them would always win";
    return {};
}

// The type is deduced from both the list and `limit`, so the limit must have exactly the element
// type. Zero is accepted, and only the first bad element is reported.
template <class T>
std::string NonEmpty(const std::string& row, const char* field, const std::vector<T>& list,
                     T limit) {
    if (list.empty()) return At(row, field) + ": the list is empty";
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = At(row, field) + "[" + std::to_string(i) + "]";
        if (!(list[i] >= 0)) return at + ": " + std::to_string(list[i]) + " is below 0";
        if (list[i] > limit) return at + ": " + std::to_string(list[i]) + " is too large";
    }
    return {};
}

// The row or list a fault names: "ExtraBonusConfigs[2]" of "ExtraBonusConfigs[2].x: ...",
// and the list alone.
std::pair<std::string, std::string> UnitsOf(const std::string& fault) {
    // A fault about a list's element works the same way: "Range[2]: ..." gives "Range[2]" and
    // "Range". For a fault about a whole list, both parts are equal.
    return {fault.substr(0, fault.find_first_of(".:")),
            fault.substr(0, fault.find_first_of("[.:"))};
}

}  // namespace

// On failure `error` receives the faults, one to a line, replacing what it held. On success it is
// left untouched, so test the returned pointer and not the string. `error` may be null.
std::shared_ptr<Config> Config::FromJson(std::string_view text, std::string* error) {
    std::vector<std::string> faults;
    auto config = Read(text, &faults);
    if (!config && error) {
        error->clear();
        for (const std::string& f : faults)
            *error += (error->empty() ? "" : "\n") + f;
    }
    return config;
}

// Returns the table, or null with each fault appended to `faults` under a "Config: " prefix.
// Entries already in `faults` are kept, and the pointer may be null when the reasons are not
// wanted.
std::shared_ptr<Config> Config::Read(std::string_view text, std::vector<std::string>* faults,
                                     const Checks& playable) {
    auto refuse = [&](std::vector<std::string> found) {
        if (faults)
            for (std::string& f : found)
                faults->push_back("Config: " + std::move(f));
        return nullptr;
    };
    plat::CheckedJson parsed = plat::ParseCheckedJson(text, kMaxDepth);
    if (!parsed.error.empty()) return refuse({"not readable JSON: " + parsed.error});
    const json& doc = parsed.value;
    auto config = std::make_shared<Config>();
    Reader r;
    // Added directly and not through Fault, so a repeated key marks no unit as broken; it still
    // causes the table to be refused at the end.
    for (const std::string& key : parsed.duplicates)
        r.faults.push_back(plat::Printable(plat::Excerpt(key, 80)) + ": appears twice");
    if (!r.OnlyFields(
            doc, "", {"Range", "ExtraBonusConfigs", "SpecialPropsConfigs", "JackpotConfigConfigs"}))
        return refuse(r.faults);
    r.unit = "Range";
    // The unit is the whole list here, so one bad element also silences the ordering check, which
    // would otherwise compare its neighbours with the 0 in its place.
    config->Range = r.List(doc, "", "Range", &Reader::ToInt);

    // Set to the list first, so that a missing list is reported once and not again as having too
    // few rows; inside the loop it narrows to the single row.
    r.unit = "ExtraBonusConfigs";
    if (const json* extra = r.Array(doc, "", "ExtraBonusConfigs"))
        for (size_t i = 0; i < extra->size(); ++i) {
            const std::string row = r.unit = Row("ExtraBonusConfigs", i);
            const json& o = (*extra)[i];
            ExtraBonusConfig e;
            if (r.OnlyFields(o, row,
                             {"rangeIndex", "needTargetStep", "goldBonusRate", "cashBonusRate",
                              "maxGoldBonus", "minGoldBonus", "maxCashBonus", "minCashBonus"})) {
                e.rangeIndex = r.Int(o, row, "rangeIndex");
                e.needTargetStep = r.Int(o, row, "needTargetStep");
                e.goldBonusRate = r.Float(o, row, "goldBonusRate");
                e.cashBonusRate = r.Float(o, row, "cashBonusRate");
                e.maxGoldBonus = r.Int(o, row, "maxGoldBonus");
                e.minGoldBonus = r.Int(o, row, "minGoldBonus");
                e.maxCashBonus = r.Int(o, row, "maxCashBonus");
                e.minCashBonus = r.Int(o, row, "minCashBonus");
            }
            // Pushed even when the row could not be read, so that the row count and the numbering
            // match the file: with row 1 of 3 broken, row 2 is still checked as row 2.
            config->ExtraBonusConfigs.push_back(e);
        }

    r.unit = "SpecialPropsConfigs";
    if (const json* props = r.Array(doc, "", "SpecialPropsConfigs"))
        for (size_t i = 0; i < props->size(); ++i) {
            const std::string row = r.unit = Row("SpecialPropsConfigs", i);
            const json& o = (*props)[i];
            SpecialPropsConfig p;
            if (r.OnlyFields(o, row,
                             {"rangeIndex", "maxGoldReward", "minGoldReward", "maxCashReward",
                              "minCashReward", "goldMutiple", "cashMutiple"})) {
                p.rangeIndex = r.Int(o, row, "rangeIndex");
                p.maxGoldReward = r.Int(o, row, "maxGoldReward");
                p.minGoldReward = r.Int(o, row, "minGoldReward");
                p.maxCashReward = r.Int(o, row, "maxCashReward");
                p.minCashReward = r.Int(o, row, "minCashReward");
                p.goldMutiple = r.List(o, row, "goldMutiple", &Reader::ToFloat);
                p.cashMutiple = r.List(o, row, "cashMutiple", &Reader::ToFloat);
            }
            config->SpecialPropsConfigs.push_back(std::move(p));
        }

    r.unit = "JackpotConfigConfigs";
    if (const json* jackpots = r.Array(doc, "", "JackpotConfigConfigs"))
        for (size_t i = 0; i < jackpots->size(); ++i) {
            const std::string row = r.unit = Row("JackpotConfigConfigs", i);
            const json& o = (*jackpots)[i];
            JackpotConfig j;
            if (r.OnlyFields(
                    o, row,
                    {"noRewardRate", "goldRewardRate", "cashRewardRate", "goldPool", "cashPool"})) {
                j.noRewardRate = r.Float(o, row, "noRewardRate");
                j.goldRewardRate = r.Float(o, row, "goldRewardRate");
                j.cashRewardRate = r.Float(o, row, "cashRewardRate");
                j.goldPool = r.List(o, row, "goldPool", &Reader::ToInt);
                j.cashPool = r.List(o, row, "cashPool", &Reader::ToInt);
            }
            config->JackpotConfigConfigs.push_back(std::move(j));
        }

    // These checks run even after reading faults, so that the units that were read properly are
    // reported in the same pass. `playable` may therefore see a table with zeros or empty lists in
    // broken places.
    std::vector<std::string> checked = config->Faults();
    if (playable)
        for (std::string& fault : playable(*config))
            checked.push_back(std::move(fault));
    for (const std::string& fault : checked) {
        auto [row, list] = UnitsOf(fault);
        // A fault is dropped if either its row or its list is broken. A bad minGoldBonus in
        // ExtraBonusConfigs[2] hides the other checks of that row, but not those of
        // ExtraBonusConfigs[1].
        if (!r.broken.count(row) && !r.broken.count(list)) r.faults.push_back(fault);
    }
    if (!r.faults.empty()) return refuse(r.faults);
    return config;
}

// Runs all the checks and gives the first fault in their order, or an empty string for a table
// that passes.
std::string Config::Check() const {
    const std::vector<std::string> faults = Faults();
    return faults.empty() ? std::string() : faults.front();
}

std::vector<std::string> Config::Faults() const {
    std::vector<std::string> faults;
    // The row checks answer an empty string when all is well, so their results can be passed in
    // without testing each one.
    auto note = [&faults](std::string fault) {
        if (!fault.empty()) faults.push_back(std::move(fault));
    };
    if (Range.empty()) note("Range: the list is empty");
    // Equal neighbours are allowed: 10, 10, 5 is reported only at Range[2]. With an empty list the
    // loop does not run.
    for (size_t i = 1; i < Range.size(); ++i)
        if (Range[i] < Range[i - 1])
            note("Range[" + std::to_string(i) + "]: " + std::to_string(Range[i]) +
                 " is below Range[" + std::to_string(i - 1) + "] " + std::to_string(Range[i - 1]));
    const size_t tiers = Range.size();
    // Each list needs at least one row per tier. Surplus rows are accepted here, but the loops
    // below still check them like the rest.
    for (const auto& [list, rows] : {std::pair{"ExtraBonusConfigs", ExtraBonusConfigs.size()},
                                     {"SpecialPropsConfigs", SpecialPropsConfigs.size()},
                                     {"JackpotConfigConfigs", JackpotConfigConfigs.size()}})
        if (rows < tiers)
            note(std::string(list) + ": " + std::to_string(rows) + " rows for " +
                 std::to_string(tiers) + " tiers in Range");

    // The largest float serves as the limit, so for multiples the upper test refuses nothing but
    // infinity.
    const float maxMultiple = std::numeric_limits<float>::max();
    for (size_t i = 0; i < ExtraBonusConfigs.size(); ++i) {
        const auto& r = ExtraBonusConfigs[i];
        const std::string row = Row("ExtraBonusConfigs", i);
        if (r.needTargetStep < 1)
            note(row + ".needTargetStep: " + std::to_string(r.needTargetStep) + " is below 1");
        note(Rates(row, {{"goldBonusRate", r.goldBonusRate}, {"cashBonusRate", r.cashBonusRate}}));
        note(Amounts(row, "minGoldBonus", r.minGoldBonus, "maxGoldBonus", r.maxGoldBonus));
        note(Amounts(row, "minCashBonus", r.minCashBonus, "maxCashBonus", r.maxCashBonus));
    }
    for (size_t i = 0; i < SpecialPropsConfigs.size(); ++i) {
        const auto& r = SpecialPropsConfigs[i];
        const std::string row = Row("SpecialPropsConfigs", i);
        note(Amounts(row, "minGoldReward", r.minGoldReward, "maxGoldReward", r.maxGoldReward));
        note(Amounts(row, "minCashReward", r.minCashReward, "maxCashReward", r.maxCashReward));
        note(NonEmpty(row, "goldMutiple", r.goldMutiple, maxMultiple));
        note(NonEmpty(row, "cashMutiple", r.cashMutiple, maxMultiple));
    }
    for (size_t i = 0; i < JackpotConfigConfigs.size(); ++i) {
        const auto& r = JackpotConfigConfigs[i];
        const std::string row = Row("JackpotConfigConfigs", i);
        // The chance of no reward is one of the weights, so both reward rates may be 0 as long as
        // noRewardRate is above 0.
        note(Rates(row, {{"noRewardRate", r.noRewardRate},
                         {"goldRewardRate", r.goldRewardRate},
                         {"cashRewardRate", r.cashRewardRate}}));
        // Both pools must have entries even when the rate that leads to them is 0.
        note(NonEmpty(row, "goldPool", r.goldPool, kMaxAmount));
        note(NonEmpty(row, "cashPool", r.cashPool, kMaxAmount));
    }
    return faults;
}
