/*
 * Checks AudioManager in a scene that plays into a silent mixer, so sounds run out in stepped
 * frames, not in real time. The fixture registers clips of known length and ties the mixer's clock
 * to the scene, but leaves Init to each test, which picks whether the music starts muted. The
 * tests step past a clip's end to make its source idle, then look at the source pool, the clip
 * cache, the mixer's history and the log. Log and resources are global, so they are cleared before
 * and after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio_source.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "fx/audio_manager.h"
#include "platform/doubles/mixer_silent.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class AudioManagerTest : public ::testing::Test {
  protected:
    AudioManagerTest() : scene(Services()) {}

    // Runs while the fixture is still being constructed, so it may use only members declared
    // before scene; mixer is the one it needs.
    plat::Services Services() {
        plat::Services s;
        s.mixer = &mixer;
        return s;
    }
    void SetUp() override {
        eng::Log::Reset();
        eng::Log::SetEcho(false);
        eng::Resources::Clear();
        RegisterClip("DiceBgm", 30);
        RegisterClip("Button", 0.2f);
        RegisterClip("Spin", 0.5f);
        // A name whose loader finds nothing: every load attempt is counted.
        eng::Resources::Register("AudioClips/Missing", [] { return nullptr; });
        // Moves the mixer on by each frame's unscaled time, so a sound ends after the stepped time
        // whatever the time scale is.
        scene.AddPoller([this] { mixer.Advance(eng::Time::unscaledDeltaTime()); });
        audio = scene.CreateObject("Main")->AddComponent<AudioManager>();
        // Reads soundOn at the moment of the call, so a test can flip the flag after Init.
        audio->soundToggle = [this] { return soundOn; };
    }
    void TearDown() override {
        eng::Resources::Clear();
        eng::Log::Reset();
    }
    // Registers a loader, not a clip: each load makes a new AudioClip. The name and length are
    // captured by value because the loader runs after this call has returned.
    static void RegisterClip(const std::string& name, float length) {
        eng::Resources::Register("AudioClips/" + name, [name, length] {
            auto clip = std::make_shared<eng::AudioClip>();
            clip->name = name;
            clip->file = name + ".ogg";
            clip->length = length;
            return clip;
        });
    }
    // Steps whole frames of 1/60 second; adding 0.5 rounds to the nearest count. Seconds(0.25) is
    // 15 frames, enough to outlast the 12 frames of the 0.2 second Button clip.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i)
            scene.Step(1.0 / 60);
    }

    // Must stay declared before scene: the scene is given its address when built, and members are
    // destroyed in reverse order, so the mixer outlives the scene.
    plat::MixerSilent mixer;
    eng::Scene scene;
    AudioManager* audio = nullptr;
    bool soundOn = true;
};

TEST_F(AudioManagerTest, InitStartsTheLoopingMusicOnItsOwnObject) {
    EXPECT_EQ(AudioManager::Instance, audio);
    audio->Init(false);
    ASSERT_NE(audio->audioParent, nullptr);
    EXPECT_EQ(audio->audioParent->name(), "Audios");
    ASSERT_NE(audio->bgm, nullptr);
    EXPECT_EQ(audio->bgm->gameObject(), audio->audioParent);
    EXPECT_EQ(audio->bgm->clip->name, "DiceBgm");
    EXPECT_TRUE(audio->bgm->loop);
    // One second longer than the 30 second clip, so music that still plays must have looped.
    Seconds(31);
    EXPECT_TRUE(audio->bgm->isPlaying());  // music off: running, muted
    EXPECT_TRUE(audio->bgm->mute());
    // The music source is kept out of the effects pool, so PlayerSound can never hand it out.
    EXPECT_THAT(audio->allAudio, IsEmpty());
}

TEST_F(AudioManagerTest, PoolReusesFinishedSourcesAndGrowsForOverlaps) {
    audio->Init(true);
    audio->PlayerSound("Button");
    ASSERT_EQ(audio->allAudio.size(), 1u);
    eng::AudioSource* first = audio->allAudio[0];
    EXPECT_EQ(first->gameObject(), audio->audioParent);
    Seconds(0.25);
    EXPECT_FALSE(first->isPlaying());
    audio->PlayerSound("Button");  // the finished source comes back
    EXPECT_EQ(audio->allAudio.size(), 1u);
    EXPECT_TRUE(first->isPlaying());
    audio->PlayerSound("Button");  // overlaps: a new one
    audio->PlayerSound("Button");
    EXPECT_EQ(audio->allAudio.size(), 3u);
    Seconds(0.25);
    audio->PlayerSound("Button");  // all idle again: the first in creation order
    EXPECT_EQ(audio->allAudio.size(), 3u);
    EXPECT_TRUE(first->isPlaying());
    // Only one idle source is taken per sound; the later ones stay stopped.
    EXPECT_FALSE(audio->allAudio[1]->isPlaying());
    EXPECT_EQ(mixer.History().size(), 6u);  // music + five presses
}

TEST_F(AudioManagerTest, LoopSourceStaysOutOfReachUntilStopped) {
    audio->Init(true);
    eng::AudioSource* spin = audio->PlayerSoundLoop("Spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->loop);
    // Four times the length of the Spin clip, so only looping can keep the source playing.
    Seconds(2);
    EXPECT_TRUE(spin->isPlaying());
    audio->PlayerSound("Button");
    ASSERT_EQ(audio->allAudio.size(), 2u);
    EXPECT_NE(audio->allAudio[1], spin);

    // Once stopped, the source counts as idle. The odd pitch and volume stand for what a caller
    // may leave behind; the next sound must bring both back to 1 and clear loop.
    spin->Stop();
    spin->pitch = 0.5f;
    spin->SetVolume(0.3f);
    // No time has passed since the other source began its Button, so the stopped loop source is
    // the only idle one and the pool stays at two.
    audio->PlayerSound("Button");
    EXPECT_EQ(audio->allAudio.size(), 2u);
    EXPECT_TRUE(spin->isPlaying());
    EXPECT_FALSE(spin->loop);
    EXPECT_EQ(spin->pitch, 1);
    EXPECT_EQ(spin->volume(), 1);
    EXPECT_EQ(spin->clip->name, "Button");
    Seconds(0.25);
    EXPECT_FALSE(spin->isPlaying());

    // A loop handed out again reuses an idle source and is returned.
    EXPECT_EQ(audio->PlayerSoundLoop("Spin"), audio->allAudio[0]);
}

TEST_F(AudioManagerTest, SoundOffStartsEffectsMutedAndSwitchingAppliesToEverySource) {
    audio->Init(true);
    // Switched off after Init, so the muting below has to come from asking the toggle when a sound
    // starts.
    soundOn = false;
    eng::AudioSource* spin = audio->PlayerSoundLoop("Spin");
    audio->PlayerSound("Button");
    ASSERT_EQ(audio->allAudio.size(), 2u);
    for (eng::AudioSource* s : audio->allAudio) {
        EXPECT_TRUE(s->isPlaying());
        EXPECT_TRUE(s->mute());
    }
    // Ends the Button but not the loop, so the next Button goes to the second source again.
    Seconds(0.25);
    audio->PlayerSound("Button");  // reused source, still muted
    EXPECT_TRUE(audio->allAudio[1]->mute());

    soundOn = true;
    // Reaches sources already in use, the loop as well as the Button that is still running;
    // neither has to be started again.
    audio->SetSound(true);
    EXPECT_FALSE(spin->mute());
    EXPECT_FALSE(audio->allAudio[1]->mute());
    EXPECT_TRUE(audio->allAudio[1]->isPlaying());
    // soundOn is still true here, so the mute follows the argument and not the toggle.
    audio->SetSound(false);
    EXPECT_TRUE(spin->mute());
    EXPECT_FALSE(audio->bgm->mute());  // the music has its own switch
}

TEST_F(AudioManagerTest, MusicSwitchMutesWithoutStopping) {
    audio->Init(true);
    // Muting leaves the source running, so the mixer is not asked to play the clip a second time
    // when the music comes back.
    audio->SetMusic(false);
    EXPECT_TRUE(audio->bgm->mute());
    EXPECT_TRUE(audio->bgm->isPlaying());
    audio->SetMusic(true);
    EXPECT_FALSE(audio->bgm->mute());
    EXPECT_TRUE(audio->bgm->isPlaying());
    EXPECT_EQ(mixer.History().size(), 1u);  // never restarted
}

TEST_F(AudioManagerTest, PauseBgmFalsePlaysEvenWithMusicOff) {
    audio->Init(false);
    // Pausing and the music switch are separate: the pause halts playback, the switch only mutes.
    // That is why the resumed music is playing and still muted.
    audio->PauseBgm(true);
    EXPECT_FALSE(audio->bgm->isPlaying());
    Seconds(1);
    audio->PauseBgm(false);
    EXPECT_TRUE(audio->bgm->isPlaying());
    EXPECT_TRUE(audio->bgm->mute());
    EXPECT_EQ(mixer.History().size(), 1u);  // resumed where it was

    audio->bgm->Stop();  // not paused, not running: started
    audio->PauseBgm(false);
    EXPECT_TRUE(audio->bgm->isPlaying());
}

TEST_F(AudioManagerTest, MissingClipIsCachedEmptyAndLoadedOnce) {
    audio->Init(true);
    // Taken after Init, so loads made while starting the music do not count.
    const auto loads = eng::Resources::LoadCount();
    audio->PlayerSound("Missing");
    audio->PlayerSound("Missing");
    audio->PlayerSoundLoop("Missing");
    // Three requests make one load attempt, because the null result is itself kept in the cache.
    EXPECT_EQ(eng::Resources::LoadCount(), loads + 1);
    ASSERT_EQ(audio->allClipDic.count("Missing"), 1u);
    EXPECT_EQ(audio->allClipDic.at("Missing"), nullptr);
    // A missing clip still takes a source from the pool, one with a null clip, and logs nothing.
    EXPECT_EQ(audio->allAudio[0]->clip, nullptr);
    EXPECT_THAT(eng::Log::TakeLines(), IsEmpty());

    audio->PlayerSound("Button");
    audio->PlayerSound("Button");
    // One load for Missing and one for Button; the second Button comes from the cache.
    EXPECT_EQ(eng::Resources::LoadCount(), loads + 2);
}

TEST_F(AudioManagerTest, ChangeLoopAudio) {
    audio->Init(true);
    eng::AudioSource* source = audio->PlayerSoundLoop("Spin");
    audio->PlayerSound("Missing");  // an empty cache entry does not count as a clip
    const auto loads = eng::Resources::LoadCount();
    // Unlike PlayerSound, this does not settle for the cached null: it tries the loader once more,
    // logs the error when that finds nothing, and leaves the source looping its old clip.
    audio->ChangeLoopAudio(source, "Missing");
    EXPECT_THAT(eng::Log::TakeLines(),
                ElementsAre("error: 更换循环音乐错误，不存在该音乐片段：Missing"));
    EXPECT_EQ(eng::Resources::LoadCount(), loads + 1);
    EXPECT_EQ(source->clip->name, "Spin");
    EXPECT_TRUE(source->isPlaying());

    // Button has not been played in this test, so the change has to load it, and the source and
    // the cache end up sharing one clip.
    audio->ChangeLoopAudio(source, "Button");
    EXPECT_EQ(source->clip->name, "Button");
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio->allClipDic.at("Button"), source->clip);
    EXPECT_EQ(mixer.History().back(), "Button.ogg");
    // The earlier TakeLines removed the error line, so anything found here would come from the
    // change to Button.
    EXPECT_THAT(eng::Log::TakeLines(), IsEmpty());
}

}  // namespace
