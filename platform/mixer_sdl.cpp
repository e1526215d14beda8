/*
 * Plays clips on SDL_mixer channels and hands any voice that cannot sound to a silent mixer, which
 * keeps its time. A voice id maps to a record holding either a channel or a silent id. SDL_mixer
 * reuses channels, so channelOwner_ tells which voice holds each one, and a channel is touched
 * only after that check. Advance() has to be called regularly: it adds up the played time that
 * SetLoop() needs and drops voices that have ended.
 */
#include "platform/mixer_sdl.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plat {

namespace {
constexpr int kChannels = 32;
constexpr int kRate = 44100;

int MixVolume(float volume, bool mute) {
    if (mute) return 0;
    // Maps 0..1 to SDL_mixer's 0..128, so 0.5 becomes 64; values outside the range are clamped
    // first.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

MixerSdl::MixerSdl() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "sound: no audio device (%s); playing silently\n", SDL_GetError());
        return;
    }
    // Kept apart from open_: if opening the device fails below, the destructor must still quit the
    // subsystem but has no mixer to close.
    audioInit_ = true;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "sound: the audio device did not open (%s); playing silently\n",
                     Mix_GetError());
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::string(driver) == "dummy")
        std::fprintf(stderr, "sound: no audio device (dummy driver); playing silently\n");
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channelOwner_.assign(kChannels, 0);
}

MixerSdl::~MixerSdl() {
    if (open_) {
        // Channels stop before their chunks are freed, since a playing channel reads from its
        // chunk.
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerSdl::Chunk(const std::string& file) {
    if (!open_ || file.empty()) return nullptr;
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c) std::fprintf(stderr, "sound: cannot read %s (%s)\n", file.c_str(), Mix_GetError());
    // A failed load is stored as null too, so the file is neither read nor reported again on later
    // plays.
    chunks_.emplace(file, c);
    return c;
}

int MixerSdl::Play(const VoiceParams& params) {
    int id = next_++;
    Voice v;
    v.loop = params.loop;
    v.lengthSeconds = params.length;
    if (Mix_Chunk* chunk = Chunk(params.file)) {
        // Channel -1 asks for any free channel, and the result is -1 when there is none. Loop
        // count -1 repeats without end, 0 plays once.
        int ch = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
        if (ch >= 0 && ch < static_cast<int>(channelOwner_.size())) {
            Mix_Volume(ch, MixVolume(params.volume, params.mute));
            v.channel = ch;
            // The loaded chunk is in the device's format, 2 channels of 2 bytes: 176400 bytes make
            // one second, so 352800 bytes give 2 s.
            v.lengthSeconds = static_cast<double>(chunk->alen) / (kRate * 2 * 2);
            channelOwner_[static_cast<size_t>(ch)] = id;
            voices_[id] = v;
            return id;
        }
    }
    // No device, no file or no free channel: keep the clip's time without sound.
    v.silentId = silent_.Play(params);
    voices_[id] = v;
    return id;
}

void MixerSdl::Forget(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const Voice& v = it->second;
    // The channel may already play a newer voice, which must not be halted on behalf of this one.
    if (v.channel >= 0 && channelOwner_[static_cast<size_t>(v.channel)] == voice) {
        Mix_HaltChannel(v.channel);
        channelOwner_[static_cast<size_t>(v.channel)] = 0;
    }
    if (v.silentId) silent_.Stop(v.silentId);
    voices_.erase(it);
}

void MixerSdl::Stop(int voice) {
    Forget(voice);
}

void MixerSdl::SetPaused(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    v.paused = paused;
    if (v.silentId) silent_.SetPaused(v.silentId, paused);
    if (v.channel >= 0 && channelOwner_[static_cast<size_t>(v.channel)] == voice) {
        if (paused)
            Mix_Pause(v.channel);
        else
            Mix_Resume(v.channel);
    }
}

void MixerSdl::SetVolume(int voice, float volume, bool mute) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    if (v.silentId) silent_.SetVolume(v.silentId, volume, mute);
    if (v.channel >= 0 && channelOwner_[static_cast<size_t>(v.channel)] == voice)
        Mix_Volume(v.channel, MixVolume(volume, mute));
}

void MixerSdl::SetLoop(int voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    if (v.silentId) silent_.SetLoop(v.silentId, loop);
    // Acts just on the change from looping to not looping. With a 2 s clip and 5 s played, 1 s of
    // the pass is left, so the channel expires in 1000 ms. The minimum of 1 matters because 0 ms
    // would set no expiry at all.
    if (v.loop && !loop && v.channel >= 0 &&
        channelOwner_[static_cast<size_t>(v.channel)] == voice && v.lengthSeconds > 0) {
        // Let the pass under way finish, then stop.
        double left = v.lengthSeconds - std::fmod(v.playedSeconds, v.lengthSeconds);
        Mix_ExpireChannel(v.channel, std::max(1, static_cast<int>(left * 1000)));
    }
    v.loop = loop;
}

bool MixerSdl::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    // A paused voice reports false here, yet its record stays until it is stopped or ends after
    // being resumed.
    if (v.paused) return false;
    if (v.silentId) return silent_.IsPlaying(v.silentId);
    return v.channel >= 0 && channelOwner_[static_cast<size_t>(v.channel)] == voice &&
           Mix_Playing(v.channel) != 0;
}

void MixerSdl::Advance(double realSeconds) {
    silent_.Advance(realSeconds);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        bool ended = false;
        if (v.silentId) {
            ended = !v.paused && !silent_.IsPlaying(v.silentId);
        } else {
            if (!v.paused) v.playedSeconds += realSeconds;
            // Ownership is lost when the clip ended and Play() reused the channel before this
            // call; the old voice is then dropped without touching the new owner's entry. A paused
            // voice that still owns its channel is kept.
            ended = channelOwner_[static_cast<size_t>(v.channel)] != it->first ||
                    (!v.paused && Mix_Playing(v.channel) == 0);
            if (ended && channelOwner_[static_cast<size_t>(v.channel)] == it->first)
                channelOwner_[static_cast<size_t>(v.channel)] = 0;
        }
        it = ended ? voices_.erase(it) : std::next(it);
    }
}

}  // namespace plat
