#include "tools/asset_gen/music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/asset_gen/sound.h"

namespace artgen {

namespace {
constexpr double kTau = 6.283185307179586;
constexpr double kBeat = 0.5;  // seconds: 120 beats a minute
constexpr int kBeatsPerBar = 4;

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

struct Note {
    double beat;  // offset inside the bar
    double len;   // in beats
    int midi;
};

// Chords as three notes around middle C.
constexpr int kC[3] = {60, 64, 67}, kG[3] = {59, 62, 67}, kAm[3] = {60, 64, 69},
              kF[3] = {60, 65, 69}, kDm[3] = {62, 65, 69}, kEm[3] = {59, 64, 67};

struct Bar {
    const int* chord;
    int root;  // bass note
};

// Five sections, 32 bars: the loop ends on G so it falls back into the opening C.
const Bar kBars[32] = {
    // intro
    {kC, 48},
    {kG, 43},
    {kAm, 45},
    {kF, 41},
    // verse
    {kC, 48},
    {kG, 43},
    {kAm, 45},
    {kF, 41},
    {kC, 48},
    {kG, 43},
    {kF, 41},
    {kG, 43},
    // second theme
    {kAm, 45},
    {kF, 41},
    {kC, 48},
    {kG, 43},
    {kAm, 45},
    {kF, 41},
    {kDm, 50},
    {kG, 43},
    // verse again
    {kC, 48},
    {kG, 43},
    {kAm, 45},
    {kF, 41},
    {kC, 48},
    {kG, 43},
    {kF, 41},
    {kC, 48},
    // turnaround
    {kF, 41},
    {kG, 43},
    {kEm, 40},
    {kG, 43},
};

using Phrase = std::vector<std::vector<Note>>;

const Phrase& VerseTune() {
    static const Phrase tune{
        {{0, 1, 76}, {1, 1, 79}, {2, 1.5, 84}, {3.5, 0.5, 83}},
        {{0, 1.5, 83}, {1.5, 0.5, 81}, {2, 2, 79}},
        {{0, 1, 81}, {1, 1, 84}, {2, 1, 88}, {3, 1, 84}},
        {{0, 1.5, 81}, {1.5, 0.5, 79}, {2, 2, 77}},
        {{0, 0.5, 76}, {0.5, 0.5, 79}, {1, 1, 84}, {2, 1, 86}, {3, 1, 88}},
        {{0, 2, 86}, {2, 1, 83}, {3, 1, 79}},
        {{0, 1, 81}, {1, 1, 77}, {2, 1, 81}, {3, 1, 84}},
        {{0, 2, 83}, {2, 1, 79}, {3, 1, 74}},
    };
    return tune;
}

const Phrase& SecondTune() {
    static const Phrase tune{
        {{0, 0.5, 69}, {0.5, 0.5, 72}, {1, 1, 76}, {2.5, 1.5, 74}},
        {{0, 1, 72}, {1, 0.5, 69}, {1.5, 1.5, 65}, {3, 1, 69}},
        {{0, 0.5, 67}, {0.5, 0.5, 72}, {1, 1, 76}, {2, 1, 79}, {3, 1, 76}},
        {{0, 2, 74}, {2, 2, 71}},
        {{0, 0.5, 76}, {0.5, 0.5, 79}, {1, 1, 81}, {2.5, 1.5, 79}},
        {{0, 1, 77}, {1, 1, 76}, {2, 2, 72}},
        {{0, 1, 74}, {1, 1, 77}, {2, 1, 81}, {3, 1, 77}},
        {{0, 2, 79}, {2, 1, 83}, {3, 1, 86}},
    };
    return tune;
}

// The verse's second half, changed so that the section comes home to C.
const Phrase& VerseEnding() {
    static const Phrase tune{
        {{0, 0.5, 76}, {0.5, 0.5, 79}, {1, 1, 84}, {2, 1, 86}, {3, 1, 88}},
        {{0, 2, 86}, {2, 1, 88}, {3, 1, 86}},
        {{0, 1, 81}, {1, 1, 84}, {2, 1, 89}, {3, 1, 88}},
        {{0, 4, 84}},
    };
    return tune;
}

const Phrase& TurnaroundTune() {
    static const Phrase tune{
        {{0, 1, 81}, {1, 1, 77}, {2, 2, 72}},
        {{0, 1, 74}, {1, 1, 79}, {2, 2, 83}},
        {{0, 1.5, 79}, {1.5, 0.5, 76}, {2, 2, 71}},
        {},
    };
    return tune;
}

// A diatonic third below, in C major.
int ThirdBelow(int midi) {
    static const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
    int octave = midi / 12, pc = midi % 12, idx = 0;
    for (int i = 0; i < 7; ++i)
        if (scale[i] <= pc) idx = i;
    int down = idx - 2;
    if (down < 0) {
        down += 7;
        --octave;
    }
    return octave * 12 + scale[down];
}

class Score {
  public:
    explicit Score(std::vector<float>& out) : out_(out) {}

    // Adds a voice's samples from `start` seconds on; what rings past the end wraps round.
    template <class Voice>
    void Add(double start, double seconds, Voice voice) {
        if (out_.empty()) return;
        const size_t n = out_.size();
        size_t s0 = static_cast<size_t>(std::lround(start * kSampleRate));
        size_t len = static_cast<size_t>(seconds * kSampleRate);
        for (size_t i = 0; i < len; ++i) {
            double u = static_cast<double>(i) / kSampleRate;
            out_[(s0 + i) % n] += static_cast<float>(voice(u));
        }
    }

    float Noise() {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>((seed_ >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }

  private:
    std::vector<float>& out_;
    uint32_t seed_ = 12345;
};

// Envelope: a short rise, an exponential fall, and a release that ends the note at `len`.
double Env(double u, double len, double attack, double decay, double release) {
    double a = std::min(1.0, u / attack);
    double r = std::clamp((len - u) / release, 0.0, 1.0);
    return a * std::exp(-u * decay) * r;
}

void Lead(Score& s, double start, double len, int midi, double amp) {
    double f = Midi(midi);
    s.Add(start, len + 0.25, [=](double u) {
        double vib = len > 0.8 ? 0.004 * std::sin(kTau * 5.5 * u) * std::min(1.0, u * 2) : 0;
        double ph = kTau * f * u * (1 + vib);
        double bell = std::sin(ph) + 0.45 * std::sin(2 * ph) * std::exp(-u * 6) +
                      0.2 * std::sin(3 * ph) * std::exp(-u * 10);
        return amp * bell * Env(u, len + 0.25, 0.008, 1.6, 0.12);
    });
}

void Pluck(Score& s, double start, double len, int midi, double amp) {
    double f = Midi(midi);
    s.Add(start, len, [=](double u) {
        double ph = kTau * f * u;
        return amp * (std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.1 * std::sin(3 * ph)) *
               Env(u, len, 0.004, 9, 0.03);
    });
}

void Pad(Score& s, double start, double len, const int* chord, double amp) {
    for (int k = 0; k < 3; ++k) {
        double f = Midi(chord[k]);
        s.Add(start, len + 0.3, [=](double u) {
            double v = 0;
            for (int h = 1; h <= 4; ++h)
                v += (std::sin(kTau * f * h * u) + std::sin(kTau * f * 1.003 * h * u)) / (h * h);
            return amp * 0.5 * v * Env(u, len + 0.3, 0.35, 0.15, 0.4);
        });
    }
}

void Bass(Score& s, double start, double len, int midi, double amp) {
    double f = Midi(midi);
    s.Add(start, len, [=](double u) {
        double ph = kTau * f * u;
        return amp * (std::sin(ph) + 0.25 * std::sin(2 * ph)) * Env(u, len, 0.006, 1.8, 0.04);
    });
}

void Kick(Score& s, double start, double amp) {
    s.Add(start, 0.3, [=](double u) {
        // Falls from 150 Hz to 50 Hz; the phase is the integral of that sweep.
        double ph = kTau * (50 * u + 100 * (1 - std::exp(-u * 25)) / 25);
        return amp * std::sin(ph) * Env(u, 0.3, 0.002, 12, 0.05);
    });
}

void Clap(Score& s, double start, double amp) {
    float prev = 0;
    s.Add(start, 0.2, [=, &s, &prev](double u) mutable {
        float n = s.Noise();
        double hp = n - prev;  // a first difference: keeps the bright part of the noise
        prev = n;
        return amp * (0.7 * hp * Env(u, 0.2, 0.001, 22, 0.03) +
                      0.4 * std::sin(kTau * 190 * u) * Env(u, 0.2, 0.001, 35, 0.03));
    });
}

void Hat(Score& s, double start, double amp) {
    float prev = 0;
    s.Add(start, 0.06, [=, &s, &prev](double u) mutable {
        float n = s.Noise();
        double hp = n - prev;
        prev = n;
        return amp * hp * Env(u, 0.06, 0.001, 80, 0.01);
    });
}

void Melody(Score& s, int firstBar, const Phrase& tune, double amp, bool harmony) {
    for (size_t b = 0; b < tune.size(); ++b) {
        double bar = (firstBar + static_cast<double>(b)) * kBeatsPerBar * kBeat;
        for (const Note& n : tune[b]) {
            Lead(s, bar + n.beat * kBeat, n.len * kBeat, n.midi, amp);
            if (harmony)
                Lead(s, bar + n.beat * kBeat, n.len * kBeat, ThirdBelow(n.midi), amp * 0.45);
        }
    }
}
}  // namespace

void ComposeMusic(std::vector<float>& out) {
    Score s(out);
    const double barSeconds = kBeatsPerBar * kBeat;
    const int bars =
        std::min(32, static_cast<int>(static_cast<double>(out.size()) / kSampleRate / barSeconds));
    static const int arpVerse[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    static const int arpTheme[8] = {0, 2, 1, 2, 0, 2, 1, 0};
    for (int b = 0; b < bars; ++b) {
        const Bar& bar = kBars[b];
        const double t = b * barSeconds;
        const bool intro = b < 4, theme = b >= 12 && b < 20;

        Pad(s, t, barSeconds, bar.chord, intro ? 0.08 : theme ? 0.05 : 0.04);
        const int* arp = theme ? arpTheme : arpVerse;
        for (int k = 0; k < 8; ++k) {
            if (intro && b == 0 && k < 4) continue;  // the arpeggio eases in
            Pluck(s, t + k * kBeat / 2, kBeat / 2 * 0.9, bar.chord[arp[k]] + 12,
                  intro ? 0.09 : 0.055);
        }
        if (intro && b >= 2) {
            Bass(s, t, kBeat * 4, bar.root, 0.16);  // a held note leads the bass in
        } else if (!intro) {
            if (theme) {
                // The second theme drives on eighth notes with an octave lift.
                for (int k = 0; k < 8; ++k)
                    Bass(s, t + k * kBeat / 2, kBeat / 2 * 0.85, bar.root + (k % 4 == 3 ? 12 : 0),
                         0.2);
            } else {
                Bass(s, t, kBeat * 1.5, bar.root, 0.26);
                Bass(s, t + 1.5 * kBeat, kBeat * 0.5, bar.root + 12, 0.18);
                Bass(s, t + 2 * kBeat, kBeat * 2, bar.root + 7 - (bar.root + 7 >= 55 ? 12 : 0),
                     0.24);
            }
        }
        // Drums: the hat from the second bar, the kick from the verse, the clap in the theme
        // and the verse's return, and a fill in the last bar.
        for (int k = 0; k < 8; ++k) {
            if (b == 0) break;
            double amp = (k % 2 ? 0.05 : 0.035) * (intro ? 0.7 : 1.0);
            Hat(s, t + k * kBeat / 2, amp);
        }
        if (!intro && b != 31) {
            Kick(s, t, 0.5);
            Kick(s, t + 2 * kBeat, 0.45);
            if (theme) Kick(s, t + 2.5 * kBeat, 0.3);
        }
        if ((theme || b >= 20) && b != 31) {
            Clap(s, t + kBeat, 0.22);
            Clap(s, t + 3 * kBeat, 0.22);
        }
        if (b == 31) {
            Kick(s, t, 0.45);
            for (int k = 0; k < 6; ++k)
                Clap(s, t + (2 + k * 0.33) * kBeat, 0.1 + 0.03 * k);
        }
    }
    if (bars >= 12) Melody(s, 4, VerseTune(), 0.2, false);
    if (bars >= 20) Melody(s, 12, SecondTune(), 0.19, false);
    if (bars >= 28) {
        Phrase again(VerseTune().begin(), VerseTune().begin() + 4);
        again.insert(again.end(), VerseEnding().begin(), VerseEnding().end());
        Melody(s, 20, again, 0.2, true);
    }
    if (bars >= 32) Melody(s, 28, TurnaroundTune(), 0.16, false);
}

}  // namespace artgen
