#pragma once
// The game's sounds, synthesised: mono 16-bit samples at 44.1 kHz of exactly the length asked.
#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

constexpr int kSampleRate = 44100;

// Levels in dBFS: the music's RMS, an effect's RMS while it sounds (plat::MeasureLevel), and
// the peaks each may reach (the mixer's limiter catches what coinciding sounds add up to).
constexpr float kMusicRmsDb = -24.0f;
constexpr float kMusicPeakDb = -6.0f;
constexpr float kEffectRmsDb = -12.0f;
constexpr float kEffectPeakDb = -2.0f;

// Empty for a name it does not know.
std::vector<int16_t> SynthesiseClip(const std::string& name, float seconds);
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples);

}  // namespace artgen
