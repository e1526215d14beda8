#pragma once
// The game's sounds as 16-bit samples at 44.1 kHz of exactly the length asked: every clip is
// rendered from its score in stereo by the synthesiser and mastered here.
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

// The music sits at the music's level; every other clip is an effect.
constexpr const char* kMusicClip = "DiceBgm";

// A rendered score (interleaved, `channels` per frame) made into the clip `name`: looped or
// cut to `seconds`, then levelled like every other clip.
std::vector<int16_t> MasterRender(const std::string& name, std::vector<float> render, int channels,
                                  float seconds, bool loop);
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels);
// Raw little-endian 32-bit floats, as the synthesiser writes them; false when unreadable.
bool ReadRawFloats(const std::string& path, std::vector<float>& out);

}  // namespace artgen
