#include "tools/asset_gen/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace artgen {

namespace {
constexpr double kTau = 6.283185307179586;

struct Noise {
    uint32_t s = 22222;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>((s >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }
};

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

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

// The die rattling in the hand and bouncing: clicks that come closer and fade.
void Dice(std::vector<float>& out) {
    Noise n;
    double len = static_cast<double>(out.size()) / kSampleRate;
    double t = 0.02;
    int k = 0;
    while (t < len - 0.03) {
        size_t start = static_cast<size_t>(t * kSampleRate);
        double amp = 0.8 * std::exp(-t * 2.5);
        double pitch = 1800 + 600 * ((k * 7) % 5);
        for (size_t i = 0; i < 1200 && start + i < out.size(); ++i) {
            double u = static_cast<double>(i) / kSampleRate;
            double click = (0.6 * n.Next() + 0.6 * std::sin(kTau * pitch * u)) * std::exp(-u * 260);
            out[start + i] += static_cast<float>(amp * click);
        }
        t += 0.09 * std::exp(-t * 1.2) + 0.025;
        ++k;
    }
}

// A ratchet of ticks that loops cleanly: a whole number of ticks in the clip.
void Spin(std::vector<float>& out) {
    const int ticks = 12;
    size_t period = out.size() / ticks;
    for (size_t i = 0; i < out.size(); ++i) {
        size_t j = i % period;
        double u = static_cast<double>(j) / kSampleRate;
        int step = static_cast<int>(i / period);
        double f = step % 2 ? 1500 : 1250;
        out[i] = static_cast<float>(0.45 * std::sin(kTau * f * u) * std::exp(-u * 90));
    }
}

// Eight seconds of a cheerful loop at 120 beats a minute: C G Am F, bass, arpeggio, a light
// shaker. Every note ends inside the clip so the loop joins without a click.
void Bgm(std::vector<float>& out) {
    const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    const double beat = 0.5;
    const int beats = static_cast<int>(static_cast<double>(out.size()) / kSampleRate / beat);
    Noise n;
    auto note = [&](double start, double dur, double freq, double amp, bool soft) {
        size_t s0 = static_cast<size_t>(start * kSampleRate);
        size_t s1 = std::min(out.size(), static_cast<size_t>((start + dur) * kSampleRate));
        for (size_t i = s0; i < s1; ++i) {
            double u = static_cast<double>(i - s0) / kSampleRate;
            double env = std::min(1.0, u * 80) * std::exp(-u * (soft ? 3 : 6)) *
                         std::min(1.0, (dur - u) * 60);
            out[i] += static_cast<float>(amp * env * Tone(kTau * freq * u));
        }
    };
    for (int b = 0; b < beats; ++b) {
        const int* ch = chords[(b / 4) % 4];
        double t = b * beat;
        note(t, beat * 0.95, Midi(ch[0] - 24), 0.28, true);
        for (int k = 0; k < 4; ++k) {
            int pick = (k == 3) ? 1 : k;
            note(t + k * beat / 4, beat / 4 * 0.9, Midi(ch[pick] + 12), 0.12, false);
        }
        if (b % 2 == 1) note(t, beat * 0.9, Midi(ch[2] + 12 + (b % 8 == 7 ? 2 : 0)), 0.1, true);
        // Shaker on the off-beats.
        size_t s0 = static_cast<size_t>((t + beat / 2) * kSampleRate);
        for (size_t i = 0; i < 2400 && s0 + i < out.size(); ++i)
            out[s0 + i] +=
                static_cast<float>(0.06 * n.Next() * std::exp(-static_cast<double>(i) / 500));
    }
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
    else if (name == "Spin")
        Spin(buf);
    else if (name == "DiceBgm")
        Bgm(buf);
    else
        return {};
    float peak = 0;
    for (float v : buf)
        peak = std::max(peak, std::abs(v));
    float gain = peak > 0.9f ? 0.9f / peak : 1.0f;
    std::vector<int16_t> out(buf.size());
    for (size_t i = 0; i < buf.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(buf[i] * gain, -1.0f, 1.0f) * 32767));
    return out;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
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
    u16(1);  // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    for (int16_t s : samples)
        u16(static_cast<uint16_t>(s));
    return std::fclose(f) == 0;
}

}  // namespace artgen
