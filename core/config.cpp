#include "core/config.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using nlohmann::json;

// A refusal travels up as this; FromJson turns it into the error text.
struct Refusal {
    std::string message;
};

[[noreturn]] void Refuse(const std::string& where, const std::string& why) {
    throw Refusal{where + ": " + why};
}

std::string At(const std::string& row, const char* field) {
    return row.empty() ? std::string(field) : row + "." + field;
}

const json& Member(const json& obj, const std::string& row, const char* field) {
    auto it = obj.find(field);
    if (it == obj.end()) Refuse(At(row, field), "missing");
    return *it;
}

int32_t ToInt(const json& v, const std::string& where) {
    if (!v.is_number_integer()) Refuse(where, "must be a whole number, not " + v.dump());
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            Refuse(where, v.dump() + " is out of range");
        return static_cast<int32_t>(v.get<uint64_t>());
    }
    int64_t x = v.get<int64_t>();
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
        Refuse(where, v.dump() + " is out of range");
    return static_cast<int32_t>(x);
}

float ToFloat(const json& v, const std::string& where) {
    if (!v.is_number()) Refuse(where, "must be a number, not " + v.dump());
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Refuse(where, v.dump() + " is out of range");
    return static_cast<float>(d);
}

int32_t Int(const json& obj, const std::string& row, const char* field) {
    return ToInt(Member(obj, row, field), At(row, field));
}

float Float(const json& obj, const std::string& row, const char* field) {
    return ToFloat(Member(obj, row, field), At(row, field));
}

const json& Array(const json& obj, const std::string& row, const char* field) {
    const json& v = Member(obj, row, field);
    if (!v.is_array()) Refuse(At(row, field), "must be a list, not " + v.dump());
    return v;
}

template <class T>
std::vector<T> List(const json& obj, const std::string& row, const char* field,
                    T (*convert)(const json&, const std::string&)) {
    const json& a = Array(obj, row, field);
    std::vector<T> out;
    for (size_t i = 0; i < a.size(); ++i)
        out.push_back(convert(a[i], At(row, field) + "[" + std::to_string(i) + "]"));
    return out;
}

// A misspelt field would otherwise be reported as missing without naming the culprit.
void OnlyFields(const json& obj, const std::string& row, std::initializer_list<const char*> known) {
    if (!obj.is_object()) Refuse(row.empty() ? "table" : row, "must be an object");
    std::set<std::string> names(known.begin(), known.end());
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (!names.count(it.key())) Refuse(At(row, it.key().c_str()), "unknown field");
}

std::string Row(const char* list, size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

// Checks of one row; each returns the first fault, or empty.
std::string Amounts(const std::string& row, const char* minName, int32_t min, const char* maxName,
                    int32_t max) {
    if (min < 0) return At(row, minName) + ": " + std::to_string(min) + " is below 0";
    if (max > Config::kMaxAmount)
        return At(row, maxName) + ": " + std::to_string(max) + " is above " +
               std::to_string(Config::kMaxAmount);
    if (max < min)
        return At(row, maxName) + ": " + std::to_string(max) + " is below " + minName + " " +
               std::to_string(min);
    return {};
}

std::string Rates(const std::string& row, std::initializer_list<std::pair<const char*, float>> rs) {
    double sum = 0;
    for (const auto& [name, rate] : rs) {
        if (!(rate >= 0)) return At(row, name) + ": " + std::to_string(rate) + " is negative";
        sum += rate;
    }
    if (!(sum > 0)) {
        std::string names;
        for (const auto& r : rs)
            names += (names.empty() ? "" : " + ") + std::string(r.first);
        return row + ": the rates " + names + " sum to 0";
    }
    return {};
}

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

}  // namespace

std::shared_ptr<Config> Config::FromJson(std::string_view text, std::string* error) {
    auto config = std::make_shared<Config>();
    try {
        json doc = json::parse(text);
        OnlyFields(doc, "",
                   {"Range", "ExtraBonusConfigs", "SpecialPropsConfigs", "JackpotConfigConfigs"});
        config->Range = List(doc, "", "Range", ToInt);

        const json& extra = Array(doc, "", "ExtraBonusConfigs");
        for (size_t i = 0; i < extra.size(); ++i) {
            std::string row = Row("ExtraBonusConfigs", i);
            const json& o = extra[i];
            OnlyFields(o, row,
                       {"rangeIndex", "needTargetStep", "goldBonusRate", "cashBonusRate",
                        "maxGoldBonus", "minGoldBonus", "maxCashBonus", "minCashBonus"});
            ExtraBonusConfig r;
            r.rangeIndex = Int(o, row, "rangeIndex");
            r.needTargetStep = Int(o, row, "needTargetStep");
            r.goldBonusRate = Float(o, row, "goldBonusRate");
            r.cashBonusRate = Float(o, row, "cashBonusRate");
            r.maxGoldBonus = Int(o, row, "maxGoldBonus");
            r.minGoldBonus = Int(o, row, "minGoldBonus");
            r.maxCashBonus = Int(o, row, "maxCashBonus");
            r.minCashBonus = Int(o, row, "minCashBonus");
            config->ExtraBonusConfigs.push_back(r);
        }

        const json& props = Array(doc, "", "SpecialPropsConfigs");
        for (size_t i = 0; i < props.size(); ++i) {
            std::string row = Row("SpecialPropsConfigs", i);
            const json& o = props[i];
            OnlyFields(o, row,
                       {"rangeIndex", "maxGoldReward", "minGoldReward", "maxCashReward",
                        "minCashReward", "goldMutiple", "cashMutiple"});
            SpecialPropsConfig r;
            r.rangeIndex = Int(o, row, "rangeIndex");
            r.maxGoldReward = Int(o, row, "maxGoldReward");
            r.minGoldReward = Int(o, row, "minGoldReward");
            r.maxCashReward = Int(o, row, "maxCashReward");
            r.minCashReward = Int(o, row, "minCashReward");
            r.goldMutiple = List(o, row, "goldMutiple", ToFloat);
            r.cashMutiple = List(o, row, "cashMutiple", ToFloat);
            config->SpecialPropsConfigs.push_back(std::move(r));
        }

        const json& jackpots = Array(doc, "", "JackpotConfigConfigs");
        for (size_t i = 0; i < jackpots.size(); ++i) {
            std::string row = Row("JackpotConfigConfigs", i);
            const json& o = jackpots[i];
            OnlyFields(
                o, row,
                {"noRewardRate", "goldRewardRate", "cashRewardRate", "goldPool", "cashPool"});
            JackpotConfig r;
            r.noRewardRate = Float(o, row, "noRewardRate");
            r.goldRewardRate = Float(o, row, "goldRewardRate");
            r.cashRewardRate = Float(o, row, "cashRewardRate");
            r.goldPool = List(o, row, "goldPool", ToInt);
            r.cashPool = List(o, row, "cashPool", ToInt);
            config->JackpotConfigConfigs.push_back(std::move(r));
        }
    } catch (const Refusal& r) {
        if (error) *error = "Config: " + r.message;
        return nullptr;
    } catch (const json::exception& e) {
        if (error) *error = std::string("Config: not readable JSON: ") + e.what();
        return nullptr;
    }
    if (std::string fault = config->Check(); !fault.empty()) {
        if (error) *error = "Config: " + fault;
        return nullptr;
    }
    return config;
}

std::string Config::Check() const {
    if (Range.empty()) return "Range: the list is empty";
    for (size_t i = 1; i < Range.size(); ++i)
        if (Range[i] < Range[i - 1])
            return "Range[" + std::to_string(i) + "]: " + std::to_string(Range[i]) +
                   " is below Range[" + std::to_string(i - 1) + "] " + std::to_string(Range[i - 1]);
    const size_t tiers = Range.size();
    auto fewer = [&](const char* list, size_t rows) {
        return std::string(list) + ": " + std::to_string(rows) + " rows for " +
               std::to_string(tiers) + " tiers in Range";
    };
    if (ExtraBonusConfigs.size() < tiers)
        return fewer("ExtraBonusConfigs", ExtraBonusConfigs.size());
    if (SpecialPropsConfigs.size() < tiers)
        return fewer("SpecialPropsConfigs", SpecialPropsConfigs.size());
    if (JackpotConfigConfigs.size() < tiers)
        return fewer("JackpotConfigConfigs", JackpotConfigConfigs.size());

    const float maxMultiple = std::numeric_limits<float>::max();
    std::string fault;
    for (size_t i = 0; i < ExtraBonusConfigs.size() && fault.empty(); ++i) {
        const auto& r = ExtraBonusConfigs[i];
        std::string row = Row("ExtraBonusConfigs", i);
        if (r.needTargetStep < 1)
            fault = row + ".needTargetStep: " + std::to_string(r.needTargetStep) + " is below 1";
        if (fault.empty())
            fault = Rates(row,
                          {{"goldBonusRate", r.goldBonusRate}, {"cashBonusRate", r.cashBonusRate}});
        if (fault.empty())
            fault = Amounts(row, "minGoldBonus", r.minGoldBonus, "maxGoldBonus", r.maxGoldBonus);
        if (fault.empty())
            fault = Amounts(row, "minCashBonus", r.minCashBonus, "maxCashBonus", r.maxCashBonus);
    }
    for (size_t i = 0; i < SpecialPropsConfigs.size() && fault.empty(); ++i) {
        const auto& r = SpecialPropsConfigs[i];
        std::string row = Row("SpecialPropsConfigs", i);
        fault = Amounts(row, "minGoldReward", r.minGoldReward, "maxGoldReward", r.maxGoldReward);
        if (fault.empty())
            fault =
                Amounts(row, "minCashReward", r.minCashReward, "maxCashReward", r.maxCashReward);
        if (fault.empty()) fault = NonEmpty(row, "goldMutiple", r.goldMutiple, maxMultiple);
        if (fault.empty()) fault = NonEmpty(row, "cashMutiple", r.cashMutiple, maxMultiple);
    }
    for (size_t i = 0; i < JackpotConfigConfigs.size() && fault.empty(); ++i) {
        const auto& r = JackpotConfigConfigs[i];
        std::string row = Row("JackpotConfigConfigs", i);
        fault = Rates(row, {{"noRewardRate", r.noRewardRate},
                            {"goldRewardRate", r.goldRewardRate},
                            {"cashRewardRate", r.cashRewardRate}});
        if (fault.empty()) fault = NonEmpty(row, "goldPool", r.goldPool, kMaxAmount);
        if (fault.empty()) fault = NonEmpty(row, "cashPool", r.cashPool, kMaxAmount);
    }
    return fault;
}
