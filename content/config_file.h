#pragma once
// A tuning table from a designer's JSON file instead of the compiled-in one, and the advice
// that goes with any table: faults the rules accept but a player would feel.
#include <memory>
#include <string>
#include <vector>

class Config;

namespace content {

// Reads and checks `path` through Config::FromJson. On a refusal: null, and *error is the
// loader's message (row and field) after the file's name.
std::shared_ptr<Config> LoadConfigFile(const std::string& path, std::string* error);
// The compiled-in table, parsed.
std::shared_ptr<Config> BuiltInConfig();
// Makes the resource "Config" answer `config` until the next RegisterAll.
void UseConfig(std::shared_ptr<Config> config);

// Multipliers with no slot on the reward slider (a watched video then pays nothing), and
// jackpot pool amounts no reel icon carries (a win then stops no reel).
std::vector<std::string> ConfigWarnings(const Config& config);

}  // namespace content
