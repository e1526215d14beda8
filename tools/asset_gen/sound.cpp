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
constexpr double kTau = 6.283185307179586;
constexpr double kRenderedEffectSaturation = 2.5;

struct Noise {
    uint32_t s = 22222;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>((s >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }
};

// A soft, rounded tone: sine with a little second and third harmonic.
double Tone(double phase) {
    return std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
}

void Button(std::vector<float>& out) {
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double f = 1100 - 2500 * t;
        out[i] = static_cast<float>(0.6 * std::sin(kTau * f * t) * std::exp(-t * 40));
    }
}

void Jump(std::vector<float>& out) {
    double phase = 0;
    double len = static_cast<double>(out.size()) / kSampleRate;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double f = 320 + 700 * (t / len);
        phase += kTau * f / kSampleRate;
        double env = std::min(1.0, t * 200) * std::pow(1 - t / len, 1.5);
        out[i] = static_cast<float>(0.5 * Tone(phase) * env);
    }
}

// The die rattling in the hand and bouncing: knocks of a small wooden cube, each a bright
// click over a short hollow body, that come closer and fade.
void Dice(std::vector<float>& out) {
    Noise n;
    double len = static_cast<double>(out.size()) / kSampleRate;
    double t = 0.02;
    int k = 0;
    while (t < len - 0.05) {
        size_t start = static_cast<size_t>(t * kSampleRate);
        double amp = 0.8 * std::exp(-t * 1.6);
        double pitch = 1800 + 600 * ((k * 7) % 5);
        double body = 520 + 90 * ((k * 3) % 4);
        for (size_t i = 0; i < 3500 && start + i < out.size(); ++i) {
            double u = static_cast<double>(i) / kSampleRate;
            double click = (0.6 * n.Next() + 0.6 * std::sin(kTau * pitch * u)) * std::exp(-u * 180);
            double knock = 0.9 * std::sin(kTau * body * u) * std::exp(-u * 32);
            out[start + i] += static_cast<float>(amp * (click + knock));
        }
        t += 0.07 * std::exp(-t * 1.2) + 0.03;
        ++k;
    }
}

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

std::vector<int16_t> SynthesiseClip(const std::string& name, float seconds) {
    std::vector<float> buf(static_cast<size_t>(std::lround(seconds * kSampleRate)), 0.0f);
    if (name == "Button")
        Button(buf);
    else if (name == "Jump")
        Jump(buf);
    else if (name == "Dice")
        Dice(buf);
    else
        return {};
    // The mix is set here: the effects well above the music. They get a gentle saturation
    // first: their peaks come down, so they can sit louder. The rattle's knocks are the
    // sharpest, so they get the most.
    Saturate(buf, name == "Dice" ? 4.0 : 2.2);
    return Level(buf, 1, false);
}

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
    // The music keeps its dynamics; an effect's strikes are saturated like the synthesised
    // effects', so that it sits as loud as they do.
    if (!music) Saturate(render, kRenderedEffectSaturation);
    return Level(render, channels, music);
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
