/*
 * Models playback by time alone: Play stores a voice in the map under a new number, the setters
 * edit that entry, and Advance ages each voice and erases those that have run out. Numbers no
 * longer in the map are ignored by the setters and read as not playing.
 */
#include "platform/doubles/mixer_silent.h"

namespace plat {

int MixerSilent::Play(const VoiceParams& params) {
    int id = next_++;
    voices_[id] = Voice{params, 0, false};
    if (history_.size() < 100000) history_.push_back(params.file);
    return id;
}

void MixerSilent::Stop(int voice) {
    voices_.erase(voice);
}

void MixerSilent::SetPaused(int voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void MixerSilent::SetVolume(int voice, float volume, bool mute) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.params.volume = volume;
        it->second.params.mute = mute;
    }
}

void MixerSilent::SetLoop(int voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params.loop = loop;
}

bool MixerSilent::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && !it->second.paused;
}

void MixerSilent::Advance(double realSeconds) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // Pitch scales how fast a clip is used up: 3 s at pitch 1.5 ends after 2 s. Zero or less
        // counts as 1.
        if (!v.paused) v.played += realSeconds * (v.params.pitch > 0 ? v.params.pitch : 1);
        if (!v.params.loop && v.played >= v.params.length)
            it = voices_.erase(it);
        else
            ++it;
    }
}

}  // namespace plat
