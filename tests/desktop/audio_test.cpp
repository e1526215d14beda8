// Sound through SDL_mixer: a played clip reaches the mixed output (disk driver), and a missing
// device leaves a mixer that keeps each clip's time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "content/art_catalog.h"
#include "platform/mixer_sdl.h"
#include "platform/window_sdl.h"
#include "tests/desktop/desktop_env.h"

namespace {

TEST(AudioSdl, PlayedClipReachesTheMixedOutput) {
    std::string out = std::string(PAWNROLL_BINARY_DIR) + "/desktop_audio.raw";
    std::filesystem::remove(out);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    const content::ArtClip* dice = content::FindClip("Dice");
    ASSERT_TRUE(dice);
    {
        plat::MixerSdl mixer;
        if (!mixer.HasDevice()) GTEST_SKIP() << "no disk audio driver";
        plat::VoiceParams p;
        p.file = content::ClipFile(desktop_test::ResDir(), "Dice");
        p.length = dice->length;
        int voice = mixer.Play(p);
        EXPECT_TRUE(mixer.IsPlaying(voice));
        double start = plat::WindowSdl::Now(), last = start;
        while (plat::WindowSdl::Now() - start < dice->length + 0.4) {
            plat::WindowSdl::Sleep(0.01);
            double now = plat::WindowSdl::Now();
            mixer.Advance(now - last);
            last = now;
        }
        EXPECT_FALSE(mixer.IsPlaying(voice));
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    FILE* f = std::fopen(out.c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<int16_t> samples(1 << 20);
    size_t n = std::fread(samples.data(), 2, samples.size(), f);
    std::fclose(f);
    int peak = 0;
    for (size_t i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    EXPECT_GT(n, 44100u / 2);  // at least a quarter second of stereo
    EXPECT_GT(peak, 3000);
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
