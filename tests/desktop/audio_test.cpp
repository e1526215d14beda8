// Sound through SDL_mixer, heard through the disk driver: a played clip reaches the mixed
// output; the mix keeps the music low, the effects well above it and every sample under full
// scale; the loops have no seam and the music is stereo; a missing device leaves a mixer
// that keeps each clip's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/art_catalog.h"
#include "platform/desktop/sdl/mixer_sdl.h"
#include "platform/desktop/sdl/window_sdl.h"
#include "platform/pure/audio_level.h"
#include "tests/desktop/desktop_env.h"

namespace {

constexpr int kRate = 44100;

plat::VoiceParams Clip(const std::string& name) {
    const content::ArtClip* clip = content::FindClip(name);
    plat::VoiceParams p;
    p.file = content::ClipFile(desktop_test::ResDir(), name);
    p.length = clip ? clip->length : 0;
    p.loop = clip && clip->loop;
    return p;
}

// Runs `play` on a mixer whose output goes to a file, then returns that output (stereo floats).
// Fast: the disk driver writes as quickly as it can, so `until` is judged on what it wrote,
// counted from the first sound: on a loaded machine the driver can write seconds of silence
// before `play` gets its turn. Otherwise it keeps real time, so sounds started together are mixed
// together, and `until` gets every frame written.
std::vector<float> Record(const std::string& tag, bool fast,
                          const std::function<void(plat::MixerSdl&)>& play,
                          const std::function<bool(plat::MixerSdl&, size_t frames)>& until) {
    std::string out = std::string(PAWNROLL_BINARY_DIR) + "/desktop_audio_" + tag + ".raw";
    std::filesystem::remove(out);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    if (fast) setenv("SDL_DISKAUDIODELAY", "0", 1);
    {
        plat::MixerSdl mixer;
        if (mixer.HasDevice()) {
            play(mixer);
            double start = plat::WindowSdl::Now(), last = start;
            size_t frames = 0;            // whole frames read so far
            std::ptrdiff_t soundAt = -1;  // the first frame that is not silence
            std::vector<float> fresh;
            while (plat::WindowSdl::Now() - start < 30) {
                plat::WindowSdl::Sleep(0.005);
                double now = plat::WindowSdl::Now();
                mixer.Advance(now - last);
                last = now;
                std::error_code ec;
                const size_t whole = ec ? 0 : std::filesystem::file_size(out, ec) / 8;
                if (!ec && whole > frames) {
                    fresh.resize(2 * (whole - frames));
                    if (FILE* f = std::fopen(out.c_str(), "rb")) {
                        std::fseek(f, static_cast<long>(frames * 8), SEEK_SET);
                        const size_t got = std::fread(fresh.data(), 8, whole - frames, f);
                        std::fclose(f);
                        for (size_t k = 0; k < got && soundAt < 0; ++k)
                            if (fresh[2 * k] != 0 || fresh[2 * k + 1] != 0)
                                soundAt = static_cast<std::ptrdiff_t>(frames + k);
                        frames += got;
                    }
                }
                const size_t counted = !fast         ? frames
                                       : soundAt < 0 ? 0
                                                     : frames - static_cast<size_t>(soundAt);
                if (until(mixer, counted)) break;
            }
        }
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    std::vector<float> samples;
    if (FILE* f = std::fopen(out.c_str(), "rb")) {
        float buf[4096];
        size_t n;
        while ((n = std::fread(buf, sizeof(float), 4096, f)) > 0)
            samples.insert(samples.end(), buf, buf + n);
        std::fclose(f);
    }
    return samples;
}

// Every clip but the music, the rules' five and ours.
std::vector<std::string> EffectNames() {
    std::vector<std::string> names;
    for (const content::ArtClip& clip : content::ArtClips())
        if (clip.name != "DiceBgm") names.push_back(clip.name);
    return names;
}

// The output from its first sound on.
plat::AudioLevel Level(const std::vector<float>& s, double maxSeconds = 1e9) {
    size_t first = 0;
    while (first < s.size() && s[first] == 0)
        ++first;
    first -= first % 2;
    size_t frames = std::min((s.size() - first) / 2, static_cast<size_t>(maxSeconds * kRate));
    return plat::MeasureLevel(s.data() + first, frames, 2, kRate);
}

TEST(AudioSdl, PlayedClipReachesTheMixedOutput) {
    int voice = 0;
    double started = plat::WindowSdl::Now();
    auto out = Record(
        "dice", false, [&](plat::MixerSdl& m) { voice = m.Play(Clip("Dice")); },
        [&](plat::MixerSdl& m, size_t) {
            return plat::WindowSdl::Now() - started > Clip("Dice").length + 0.4 &&
                   !m.IsPlaying(voice);
        });
    if (out.empty()) GTEST_SKIP() << "no disk audio driver";
    EXPECT_GT(out.size(), static_cast<size_t>(kRate) / 2);  // a quarter second of stereo
    EXPECT_GT(Level(out).peak, 0.1f);
}

TEST(AudioSdl, MusicSitsLowAndEffectsStandClearOfIt) {
    const double musicSeconds = Clip("DiceBgm").length;
    ASSERT_GE(musicSeconds, 60);
    auto music = Record(
        "music", true, [](plat::MixerSdl& m) { m.Play(Clip("DiceBgm")); },
        [&](plat::MixerSdl&, size_t frames) { return frames > (musicSeconds + 1) * kRate; });
    if (music.empty()) GTEST_SKIP() << "no disk audio driver";
    const plat::AudioLevel m = Level(music, musicSeconds);
    const float musicDb = plat::LinearToDb(m.rms);
    EXPECT_NEAR(musicDb, -24, 2.5);
    EXPECT_LT(m.peak, 1.0f);

    for (const std::string& name : EffectNames()) {
        int voice = 0;
        auto fx = Record(
            name, true,
            [&](plat::MixerSdl& mixer) {
                plat::VoiceParams p = Clip(name);
                p.loop = false;
                voice = mixer.Play(p);
            },
            [&](plat::MixerSdl& mixer, size_t) { return !mixer.IsPlaying(voice); });
        const plat::AudioLevel e = Level(fx);
        EXPECT_GE(plat::LinearToDb(e.activeRms), musicDb + 8) << name;
        // One level for every effect, the rules' and ours alike, so none jumps out.
        EXPECT_NEAR(plat::LinearToDb(e.activeRms), -12, 1.5) << name;
        EXPECT_LT(e.peak, 1.0f) << name;
    }
}

// The browser fetches the music after the first frame: a music voice started before its file
// is there keeps its time silently and sounds once the file arrives.
TEST(AudioSdl, MusicWhoseFileArrivesLateStartsWhenItComes) {
    plat::VoiceParams p = Clip("DiceBgm");
    const std::string late = std::string(PAWNROLL_BINARY_DIR) + "/desktop_audio_late.ogg";
    std::filesystem::remove(late);
    const std::string real = p.file;
    p.file = late;
    int voice = 0;
    bool playingBefore = false, playingAfter = false;
    size_t arrivedAt = 0;
    auto out = Record(
        "late", false, [&](plat::MixerSdl& m) { voice = m.Play(p); },
        [&](plat::MixerSdl& m, size_t frames) {
            if (!arrivedAt && frames > kRate) {
                playingBefore = m.IsPlaying(voice);
                std::filesystem::copy_file(real, late);
                arrivedAt = frames;
            }
            playingAfter = m.IsPlaying(voice);
            return arrivedAt && frames > arrivedAt + 2 * kRate;
        });
    std::filesystem::remove(late);
    if (out.empty()) GTEST_SKIP() << "no disk audio driver";
    EXPECT_TRUE(playingBefore);
    EXPECT_TRUE(playingAfter);
    const size_t half = std::min(out.size(), 2 * static_cast<size_t>(kRate) / 2);
    EXPECT_EQ(*std::max_element(out.begin(), out.begin() + half), 0.0f);  // silent at first
    EXPECT_GT(Level(out).peak, 0.05f);                                    // then the music
}

// The loops as played (the music streamed, the spin from memory): neither seam is a gap or a
// click, and the music is stereo with room in it.
TEST(AudioSdl, LoopsPlayWithoutASeamAndTheMusicIsStereo) {
    for (const content::ArtClip& clip : content::ArtClips()) {
        if (!clip.loop) continue;
        SCOPED_TRACE(clip.name);
        auto out = Record(
            "seam_" + clip.name, true, [&](plat::MixerSdl& m) { m.Play(Clip(clip.name)); },
            [&](plat::MixerSdl&, size_t frames) { return frames > (clip.length + 2) * kRate; });
        if (out.empty()) GTEST_SKIP() << "no disk audio driver";
        size_t first = 0;
        while (first < out.size() && out[first] == 0)
            ++first;
        first /= 2;
        const size_t seam = first + static_cast<size_t>(clip.length * kRate);
        ASSERT_GT(out.size() / 2, seam + kRate);

        if (clip.name == "DiceBgm") {
            // Width: the side signal (L - R) against the middle (L + R) over the first pass.
            // A mono piece has none; ours is about -7 dB.
            double mid = 0, side = 0;
            for (size_t f = first; f < seam; ++f) {
                const double l = out[2 * f], r = out[2 * f + 1];
                mid += (l + r) * (l + r);
                side += (l - r) * (l - r);
            }
            EXPECT_GT(10 * std::log10(side / mid), -14);
        }

        // No gap: the second pass repeats the first sample for sample.
        float drift = 0;
        for (size_t k = 0; k < 2 * static_cast<size_t>(kRate / 10); ++k)
            drift = std::max(drift, std::abs(out[2 * seam + k] - out[2 * first + k]));
        EXPECT_LT(drift, 1e-4f);
        // No click: the step from the clip's end into its start is no steeper than the clip's
        // own edges (the 99th percentile of the steps between neighbouring samples).
        auto step = [&](size_t f) {
            return std::max(std::abs(out[2 * f + 2] - out[2 * f]),
                            std::abs(out[2 * f + 3] - out[2 * f + 1]));
        };
        std::vector<float> steps;
        for (size_t f = first; f + 1 < seam; ++f)
            steps.push_back(step(f));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        EXPECT_LE(step(seam - 1), steps[steps.size() * 99 / 100]);
    }
}

TEST(AudioSdl, CoincidingSoundsNeverReachFullScale) {
    double started = 0;
    auto out = Record(
        "pileup", false,
        [&](plat::MixerSdl& m) {
            m.Play(Clip("DiceBgm"));
            for (int i = 0; i < 3; ++i)
                for (const std::string& name : EffectNames())
                    m.Play(Clip(name));
            started = plat::WindowSdl::Now();
        },
        [&](plat::MixerSdl&, size_t) { return plat::WindowSdl::Now() - started > 0.8; });
    if (out.empty()) GTEST_SKIP() << "no disk audio driver";
    const plat::AudioLevel level = Level(out);
    EXPECT_GT(level.peak, 0.5f);  // the pile-up did play
    EXPECT_LE(level.peak, plat::MixerSdl::kCeiling + 1e-4f);
}

TEST(AudioSdl, WithoutADeviceClipsStillKeepTheirTime) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    plat::MixerSdl mixer;
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(mixer.HasDevice());
    plat::VoiceParams p;
    p.file = content::ClipFile(desktop_test::ResDir(), "Button");
    p.length = 0.5f;
    int voice = mixer.Play(p);
    mixer.Advance(0.3);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.SetPaused(voice, true);
    mixer.Advance(1.0);
    mixer.SetPaused(voice, false);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Advance(0.3);
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

}  // namespace
