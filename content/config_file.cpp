/*
 * Supplies the tuning table, from a JSON file or from the compiled-in text, and compares its
 * numbers with what the reward slider and the jackpot reels can show. A file's text goes through
 * Config::Read with ConfigFaults as an extra check, and a refused table comes back as null with
 * its faults. UseConfig decides which table a load of "Config" answers. ConfigWarnings only
 * reports: its findings refuse no table here.
 */
#include "content/config_file.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "content/config_table.h"
#include "core/config.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "panels/panel_jackpot.h"
#include "panels/panel_reward.h"
#include "platform/pure/bounded_file.h"

namespace content {
namespace {

// Stream output drops trailing zeros, so 1.5 prints as "1.5" where std::to_string would give
// "1.500000". It keeps six significant digits: 1000000 prints as "1e+06".
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

template <class List>
std::string Listed(const List& values) {
    std::string out;
    for (auto v : values)
        out += (out.empty() ? "" : ", ") + Number(v);
    return out;
}

}  // namespace

std::shared_ptr<Config> LoadConfigFile(const std::string& path, std::string* error) {
    // Clears the caller's string first, so that no older text stays in it, and puts the path
    // before each fault. A null `error` is allowed; the result is null either way.
    auto fail = [&](const std::vector<std::string>& faults) {
        if (error) {
            error->clear();
            for (const std::string& f : faults)
                *error += (error->empty() ? "" : "\n") + path + ": " + f;
        }
        return nullptr;
    };
    std::string why;
    std::optional<std::string> text = plat::ReadRegularFile(path, kMaxConfigFileBytes, &why);
    // An empty reason is taken to mean that there is no such file; other failures bring their own
    // text.
    if (!text)
        return fail({why.empty() ? "cannot be read: no such file" : "cannot be read: " + why});
    std::vector<std::string> faults;
    auto config = Config::Read(*text, &faults, ConfigFaults);
    return config ? config : fail(faults);
}

std::shared_ptr<Config> BuiltInConfig(std::string* error) {
    return Config::FromJson(ConfigTableJson(), error);
}

void UseConfig(std::shared_ptr<Config> config) {
    // The one registration of "Config". Without a table of its own the compiled-in one is
    // parsed at each load; a refusal is logged and the load answers none.
    eng::Resources::Register("Config", [config]() -> std::shared_ptr<eng::Resource> {
        // The loader shares ownership of a supplied table, so the table outlives the caller's
        // pointer and each run of the loader answers the same object.
        if (config) return config;
        std::string error;
        std::shared_ptr<Config> builtIn = BuiltInConfig(&error);
        if (!builtIn) eng::Log::Error(error);
        return builtIn;
    });
}

std::vector<std::string> ConfigWarnings(const Config& config) {
    std::vector<std::string> warnings;
    const auto& slots = Panel_Reward::mutiples;
    for (size_t i = 0; i < config.SpecialPropsConfigs.size(); ++i) {
        const SpecialPropsConfig& row = config.SpecialPropsConfigs[i];
        // The pairs point at the row's lists instead of copying them. Both lists must keep the
        // same type, or the braces no longer form one initializer list.
        for (const auto& [name, list] :
             {std::pair{"goldMutiple", &row.goldMutiple}, {"cashMutiple", &row.cashMutiple}})
            for (size_t k = 0; k < list->size(); ++k) {
                // The slider looks its slot up by exact equality.
                const float m = (*list)[k];
                if (std::find(slots.begin(), slots.end(), m) != slots.end()) continue;
                warnings.push_back("Config: SpecialPropsConfigs[" + std::to_string(i) + "]." +
                                   name + "[" + std::to_string(k) + "]: " + Number(m) +
                                   " has no slot on the reward slider (" + Listed(slots) +
                                   "): a watched video pays nothing");
            }
    }
    return warnings;
}

std::vector<std::string> ConfigFaults(const Config& config) {
    std::vector<std::string> faults;
    for (size_t i = 0; i < config.JackpotConfigConfigs.size(); ++i) {
        const JackpotConfig& row = config.JackpotConfigConfigs[i];
        for (const bool gold : {true, false}) {
            const auto& pool = gold ? row.goldPool : row.cashPool;
            std::vector<int32_t> carried;
            // The arrays are parallel: an icon's amount and its kind share an index, so
            // isGoldArray needs at least as many entries as numArray.
            for (size_t icon = 0; icon < Panel_Jackpot::numArray.size(); ++icon)
                if (Panel_Jackpot::isGoldArray[icon] == gold)
                    carried.push_back(Panel_Jackpot::numArray[icon]);
            // The binary search below needs sorted input. Zero gets no exemption: a gold pool
            // holding 0 passes only if some gold icon carries 0.
            std::sort(carried.begin(), carried.end());
            for (size_t k = 0; k < pool.size(); ++k) {
                if (std::binary_search(carried.begin(), carried.end(), pool[k])) continue;
                faults.push_back("JackpotConfigConfigs[" + std::to_string(i) + "]." +
                                 (gold ? "goldPool" : "cashPool") + "[" + std::to_string(k) +
                                 "]: " + std::to_string(pool[k]) + " is carried by no " +
                                 (gold ? "gold" : "cash") + " icon of the reels (" +
                                 Listed(carried) +
                                 "): the reels have no icon to stop on for such a win");
            }
        }
    }
    return faults;
}

}  // namespace content
