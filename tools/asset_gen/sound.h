#pragma once
// The game's sounds, synthesised: mono 16-bit samples at 44.1 kHz of exactly the length asked.
#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

constexpr int kSampleRate = 44100;

// Empty for a name it does not know.
std::vector<int16_t> SynthesiseClip(const std::string& name, float seconds);
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples);

}  // namespace artgen
