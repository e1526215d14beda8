/*
 * Plays a half-second clip on a test mixer, which a poller advances by each frame's unscaled time,
 * and checks when the source reports itself as playing.
 */
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/scene.h"
#include "platform/doubles/mixer_silent.h"

TEST(AudioSourceTest, PlayingEndsWhenTheClipWouldHaveEnded) {
    plat::MixerSilent mixer;
    plat::Services services;
    services.mixer = &mixer;
    eng::Scene scene(services);
    scene.AddPoller([&] { mixer.Advance(eng::Time::unscaledDeltaTime()); });
    auto* src = scene.CreateObject("s")->AddComponent<eng::AudioSource>();
    src->clip = std::make_shared<eng::AudioClip>();
    src->clip->length = 0.5f;
    src->Play();
    // The clip lasts 30 frames: after 29 it still plays, after 31 it has ended.
    for (int i = 0; i < 29; ++i)
        scene.Step(1.0 / 60);
    EXPECT_TRUE(src->isPlaying());
    scene.Step(1.0 / 60);
    scene.Step(1.0 / 60);
    EXPECT_FALSE(src->isPlaying());
    src->SetLoop(true);
    src->Play();
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    // Two seconds is four clip lengths, so only looping keeps it playing.
    for (int i = 0; i < 120; ++i)
        scene.Step(1.0 / 60);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}
