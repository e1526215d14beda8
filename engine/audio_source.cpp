/*
 * Drives one mixer voice from the component's settings. Play copies the settings into a new voice
 * and keeps its handle in voice_, which the other methods use to reach it; 0 means no voice.
 * Without a mixer the calls only update the component's own state.
 */
#include "engine/audio_source.h"

#include "engine/scene.h"
#include "platform/mixer.h"

namespace eng {
namespace {
plat::Mixer* MixerOf(const Component& c) {
    return c.scene().services().mixer;
}
}  // namespace

void AudioSource::OnCreate() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    plat::Mixer* mixer = MixerOf(*this);
    if (!mixer) return;
    // The old voice is stopped before its handle is overwritten; afterwards nothing here could
    // reach it.
    if (voice_) mixer->Stop(voice_);
    plat::VoiceParams p;
    if (clip) {
        p.file = clip->file;
        p.length = clip->length;
    }
    p.loop = loop;
    p.volume = volume_;
    p.pitch = pitch;
    p.mute = mute_;
    voice_ = mixer->Play(p);
    paused_ = false;
}

void AudioSource::Stop() {
    if (plat::Mixer* mixer = MixerOf(*this); mixer && voice_) mixer->Stop(voice_);
    voice_ = 0;
    paused_ = false;
}

void AudioSource::Pause() {
    // Only a voice that is still playing can be paused, so UnPause has no effect on a finished
    // one.
    if (plat::Mixer* mixer = MixerOf(*this); mixer && voice_ && mixer->IsPlaying(voice_)) {
        mixer->SetPaused(voice_, true);
        paused_ = true;
    }
}

void AudioSource::UnPause() {
    if (plat::Mixer* mixer = MixerOf(*this); mixer && voice_ && paused_) {
        mixer->SetPaused(voice_, false);
        paused_ = false;
    }
}

bool AudioSource::isPlaying() const {
    plat::Mixer* mixer = MixerOf(*this);
    return mixer && voice_ && !paused_ && mixer->IsPlaying(voice_);
}

void AudioSource::SetVolume(float v) {
    // Stored even without a voice, so the next Play starts with it.
    volume_ = v;
    if (plat::Mixer* mixer = MixerOf(*this); mixer && voice_)
        mixer->SetVolume(voice_, volume_, mute_);
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    if (plat::Mixer* mixer = MixerOf(*this); mixer && voice_)
        mixer->SetVolume(voice_, volume_, mute_);
}

void AudioSource::SetLoop(bool l) {
    loop = l;
    if (plat::Mixer* mixer = MixerOf(*this); mixer && voice_) mixer->SetLoop(voice_, l);
}

}  // namespace eng
