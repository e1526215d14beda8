#include "content/config_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "content/config_table.h"
#include "core/config.h"
#include "engine/resources.h"
#include "panels/panel_jackpot.h"
#include "panels/panel_reward.h"

namespace content {
namespace {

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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    auto config = Config::FromJson(text.str(), &why);
    if (!config && error) *error = path + ": " + why;
    return config;
}

std::shared_ptr<Config> BuiltInConfig() {
    return Config::FromJson(ConfigTableJson(), nullptr);
}

void UseConfig(std::shared_ptr<Config> config) {
    eng::Resources::Register("Config",
                             [config]() -> std::shared_ptr<eng::Resource> { return config; });
}

std::vector<std::string> ConfigWarnings(const Config& config) {
    std::vector<std::string> warnings;
    const auto& slots = Panel_Reward::mutiples;
    for (size_t i = 0; i < config.SpecialPropsConfigs.size(); ++i) {
        const SpecialPropsConfig& row = config.SpecialPropsConfigs[i];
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
    for (size_t i = 0; i < config.JackpotConfigConfigs.size(); ++i) {
        const JackpotConfig& row = config.JackpotConfigConfigs[i];
        for (const bool gold : {true, false}) {
            const auto& pool = gold ? row.goldPool : row.cashPool;
            std::vector<int32_t> carried;
            for (size_t icon = 0; icon < Panel_Jackpot::numArray.size(); ++icon)
                if (Panel_Jackpot::isGoldArray[icon] == gold)
                    carried.push_back(Panel_Jackpot::numArray[icon]);
            std::sort(carried.begin(), carried.end());
            for (size_t k = 0; k < pool.size(); ++k) {
                if (std::binary_search(carried.begin(), carried.end(), pool[k])) continue;
                warnings.push_back("Config: JackpotConfigConfigs[" + std::to_string(i) + "]." +
                                   (gold ? "goldPool" : "cashPool") + "[" + std::to_string(k) +
                                   "]: " + std::to_string(pool[k]) + " is carried by no " +
                                   (gold ? "gold" : "cash") + " icon of the reels (" +
                                   Listed(carried) +
                                   "): such a win turns no reel and pays nothing");
            }
        }
    }
    return warnings;
}

}  // namespace content
