#pragma once
// A tuning table from a designer's JSON file instead of the compiled-in one, and the advice
// that goes with any table: faults the rules accept but a player would feel.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class Config;

namespace content {

// A designer's table is a few kilobytes; this keeps /dev/zero or a stray video out.
constexpr size_t kMaxConfigFileBytes = 256u << 10;

// Reads `path` (a regular file of at most kMaxConfigFileBytes) and checks it through
// Config::Read and ConfigFaults. On a refusal: null, and *error holds every fault, a line
// each, after the file's name.
std::shared_ptr<Config> LoadConfigFile(const std::string& path, std::string* error);
// The compiled-in table, parsed.
std::shared_ptr<Config> BuiltInConfig(std::string* error = nullptr);
// Makes the resource "Config" answer `config` (none: the compiled-in table) until the next
// RegisterAll.
void UseConfig(std::shared_ptr<Config> config);

// Multipliers with no slot on the reward slider: a watched video then pays nothing.
std::vector<std::string> ConfigWarnings(const Config& config);
// Faults the table's own rules accept but play cannot take: a jackpot pool amount no reel
// icon carries stops no reel, and the slot never comes to rest. Without "Config: ".
std::vector<std::string> ConfigFaults(const Config& config);

}  // namespace content
