#include "tools/asset_gen/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/pure/audio_level.h"
#include "tools/asset_gen/music.h"

namespace artgen {

namespace {
constexpr double kEffectSaturation = 2.5;
constexpr double kStrikeAttack = 0.002;  // seconds
constexpr double kStrikeRelease = 0.03;

// tanh(k x) / tanh(k) over the clip scaled to a peak of 1.
void Saturate(std::vector<float>& buf, double k) {
    float peak = 0;
    for (float v : buf)
        peak = std::max(peak, std::abs(v));
    if (peak <= 0) return;
    const double norm = std::tanh(k);
    for (float& v : buf)
        v = static_cast<float>(std::tanh(k * v / peak) / norm);
}

// Holds every peak of `buf` at `ceiling` with a gain that eases down before a peak and back
// up after it: no corner in the wave, so an encoder that drops the highest partials adds no
// overshoot of its own.
std::vector<float> HoldPeaks(const std::vector<float>& buf, int channels, float ceiling) {
    const size_t frames = buf.size() / static_cast<size_t>(channels);
    std::vector<double> gain(frames, 1.0);
    for (size_t f = 0; f < frames; ++f) {
        double peak = 0;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, static_cast<double>(std::abs(buf[f * channels + c])));
        if (peak > ceiling) gain[f] = ceiling / peak;
    }
    const double attack = 1.0 / (kStrikeAttack * kSampleRate);
    const double release = 1.0 - std::exp(-1.0 / (kStrikeRelease * kSampleRate));
    for (size_t f = 1; f < frames; ++f)
        gain[f] = std::min(gain[f], gain[f - 1] + (1.0 - gain[f - 1]) * release);
    for (size_t f = frames - 1; f-- > 0;)
        gain[f] = std::min(gain[f], gain[f + 1] + attack);
    std::vector<float> out(buf.size());
    for (size_t i = 0; i < buf.size(); ++i)
        out[i] = static_cast<float>(buf[i] * gain[i / static_cast<size_t>(channels)]);
    return out;
}

// Levels a clip and turns it into samples: the music by its whole length, an effect by the
// part of it that sounds, each held under its peak.
std::vector<int16_t> Level(const std::vector<float>& buf, int channels, bool music) {
    const size_t frames = buf.size() / static_cast<size_t>(channels);
    const plat::AudioLevel level = plat::MeasureLevel(buf.data(), frames, channels, kSampleRate);
    const float loudness = music ? level.rms : level.activeRms;
    float gain = 0;
    if (loudness > 0) {
        gain = plat::DbToLinear(music ? kMusicRmsDb : kEffectRmsDb) / loudness;
        const float peakCap = plat::DbToLinear(music ? kMusicPeakDb : kEffectPeakDb);
        if (level.peak * gain > peakCap) gain = peakCap / level.peak;
    }
    std::vector<int16_t> out(buf.size());
    for (size_t i = 0; i < buf.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(buf[i] * gain, -1.0f, 1.0f) * 32767));
    return out;
}
}  // namespace

std::vector<int16_t> MasterRender(const std::string& name, std::vector<float> render, int channels,
                                  float seconds, bool loop) {
    if (channels <= 0) return {};
    render.resize(render.size() - render.size() % static_cast<size_t>(channels));
    const size_t frames = static_cast<size_t>(std::lround(seconds * kSampleRate));
    if (loop)
        FoldLoop(render, channels, frames);
    else
        CutWithFade(render, channels, frames);
    const bool music = name == kMusicClip;
    if (music) return Level(render, channels, true);  // the music keeps its dynamics
    // An effect's strikes are saturated a little, so that its peaks come down and it can sit
    // well above the music. Sharp ones (a wood block's knock) have their peaks held down as
    // well, lower step by step until the peak cap no longer keeps the clip under its level.
    Saturate(render, kEffectSaturation);
    const size_t n = render.size() / static_cast<size_t>(channels);
    const float crest = plat::DbToLinear(kEffectPeakDb - kEffectRmsDb);
    std::vector<float> shaped = render;
    for (float ceiling = 1; ceiling > 0.05f; ceiling *= 0.9f) {
        const plat::AudioLevel level = plat::MeasureLevel(shaped.data(), n, channels, kSampleRate);
        if (level.peak <= crest * level.activeRms) break;
        shaped = HoldPeaks(render, channels, ceiling * 0.9f);
    }
    return Level(shaped, channels, false);
}

bool ReadRawFloats(const std::string& path, std::vector<float>& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t b[4];
    while (std::fread(b, 1, 4, f) == 4) {
        const uint32_t bits = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
        float v;
        std::memcpy(&v, &bits, sizeof v);
        out.push_back(std::isfinite(v) ? v : 0.0f);
    }
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) {
        uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint16_t>(channels));
    u32(kSampleRate);
    u32(static_cast<uint32_t>(kSampleRate * 2 * channels));
    u16(static_cast<uint16_t>(2 * channels));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    for (int16_t s : samples)
        u16(static_cast<uint16_t>(s));
    return std::fclose(f) == 0;
}

}  // namespace artgen
