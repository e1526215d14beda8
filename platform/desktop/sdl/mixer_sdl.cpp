/*
 * Plays voices through SDL_mixer: a long clip goes to the single music stream, others to one of 32
 * channels, and a voice that cannot sound goes to silent_, which keeps its time. Play() files each
 * voice under an id, while musicVoice_ and channelOwner_ record which voice holds the stream or a
 * channel; Owns() compares the two sides. Advance() has to be called with the time passed, because
 * it counts playing time, starts late music, drops ended voices and frees what they held.
 */
#include "platform/desktop/sdl/mixer_sdl.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace plat {

namespace {
constexpr int kChannels = 32;
constexpr int kRate = 44100;
constexpr int kOutChannels = 2;
constexpr float kReleaseSeconds = 0.08f;

extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes every failed probe of a missing sound card to stderr, eight lines and more;
// the game's own one-line notice says what matters. SDL loads the same library later.
void QuietAlsa() {
#ifndef __EMSCRIPTEN__  // a browser has neither ALSA nor dlopen
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Never closed: the handler must stay for the library's life.
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(QuietAlsaError);
#endif
}

int MixVolume(float volume, bool mute) {
    if (mute) return 0;
    // A volume of 0.5 becomes 64 of SDL_mixer's 128, and anything above 1 is held at 128.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

MixerSdl::MixerSdl() : limiter_(kCeiling, kReleaseSeconds, kRate) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "sound: no audio device (%s); playing silently\n", SDL_GetError());
        return;
    }
    // Kept apart from open_, so the destructor undoes just the stages that succeeded.
    audioInit_ = true;
    // The music is stored as Ogg Vorbis; without the decoder it would fail file by file.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        std::fprintf(stderr, "sound: no Ogg Vorbis decoder (%s); the music stays silent\n",
                     Mix_GetError());
    // Float samples: the mix can go past full scale on the way and the limiter brings it back.
    if (Mix_OpenAudio(kRate, AUDIO_F32SYS, kOutChannels, 1024) != 0) {
        std::fprintf(stderr, "sound: the audio device did not open (%s); playing silently\n",
                     Mix_GetError());
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::string(driver) == "dummy")
        std::fprintf(stderr, "sound: no audio device (dummy driver); playing silently\n");
    open_ = true;
    Mix_AllocateChannels(kChannels);
    // 0 marks a free channel, as it does a free stream in musicVoice_.
    channelOwner_.assign(kChannels, 0);
    Mix_SetPostMix(&MixerSdl::PostMix, this);
}

MixerSdl::~MixerSdl() {
    if (open_) {
        // The hook is taken out first, because SDL calls it on its audio thread with a pointer to
        // this object. Playback is then halted before the chunks and music it reads are freed.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [file, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        for (auto& [file, music] : music_)
            if (music) Mix_FreeMusic(music);
        Mix_CloseAudio();
    }
    if (audioInit_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void MixerSdl::PostMix(void* self, unsigned char* stream, int bytes) {
    auto* mixer = static_cast<MixerSdl*>(self);
    // A frame is one float for each of two channels, 8 bytes, so 8192 bytes are 1024 frames.
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * kOutChannels);
    mixer->limiter_.Process(reinterpret_cast<float*>(stream), frames, kOutChannels);
}

// Loads a file once; a file that failed stays cached as null, so it is reported once.
template <class T>
T* LoadOnce(bool open, std::unordered_map<std::string, T*>& cache, const std::string& file,
            T* (*load)(const char*)) {
    if (!open || file.empty()) return nullptr;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    T* loaded = load(file.c_str());
    if (!loaded) std::fprintf(stderr, "sound: cannot read %s (%s)\n", file.c_str(), Mix_GetError());
    cache.emplace(file, loaded);
    return loaded;
}

Mix_Chunk* MixerSdl::Chunk(const std::string& file) {
    // Wrapped in a lambda because Mix_LoadWAV can be a macro, which has no address to pass.
    return LoadOnce<Mix_Chunk>(open_, chunks_, file, [](const char* f) { return Mix_LoadWAV(f); });
}

Mix_Music* MixerSdl::Music(const std::string& file) {
    return LoadOnce<Mix_Music>(open_, music_, file, &Mix_LoadMUS);
}

// False for a silent voice, whose channel is negative, and for one whose channel or stream now
// belongs to another voice.
bool MixerSdl::Owns(int voice, const Voice& v) const {
    if (v.music) return musicVoice_ == voice;
    return v.channel >= 0 && channelOwner_[static_cast<size_t>(v.channel)] == voice;
}

int MixerSdl::Play(const VoiceParams& params) {
    int id = next_++;
    Voice v;
    v.loop = params.loop;
    v.lengthSeconds = params.length;
    // One stream for long clips; a second long clip while it is busy is decoded like any other.
    if (params.length >= kStreamSeconds && musicVoice_ == 0 && open_ && !params.file.empty() &&
        !std::filesystem::exists(params.file)) {
        // The file is not there yet: the voice runs silently while StartLateMusic() looks for it.
        // Only one voice can wait; a later one takes its place.
        lateVoice_ = id;
        lateParams_ = params;
        v.silentId = silent_.Play(params);
        voices_[id] = v;
        return id;
    }
    if (params.length >= kStreamSeconds && musicVoice_ == 0) {
        // If the stream cannot load or start the file, the clip falls through and is tried as a
        // decoded chunk.
        if (Mix_Music* music = Music(params.file);
            music && Mix_PlayMusic(music, params.loop ? -1 : 1) == 0) {
            Mix_VolumeMusic(MixVolume(params.volume, params.mute));
            v.music = true;
            musicVoice_ = id;
            voices_[id] = v;
            return id;
        }
    }
    if (Mix_Chunk* chunk = Chunk(params.file)) {
        // Mix_PlayChannel counts repeats, so 0 is a single pass where Mix_PlayMusic takes 1; -1
        // loops without end in both.
        int ch = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
        if (ch >= 0 && ch < static_cast<int>(channelOwner_.size())) {
            Mix_Volume(ch, MixVolume(params.volume, params.mute));
            v.channel = ch;
            // The decoded size replaces the length the caller gave: at 44100 frames of 8 bytes,
            // 352800 bytes are one second.
            v.lengthSeconds =
                static_cast<double>(chunk->alen) / (kRate * kOutChannels * sizeof(float));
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
    // Without this check, a voice that has lost its channel would cut off the one now playing
    // there.
    if (Owns(voice, v)) {
        if (v.music) {
            Mix_HaltMusic();
            musicVoice_ = 0;
        } else {
            Mix_HaltChannel(v.channel);
            channelOwner_[static_cast<size_t>(v.channel)] = 0;
        }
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
    if (!Owns(voice, v)) return;
    if (v.music)
        paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    else if (paused)
        Mix_Pause(v.channel);
    else
        Mix_Resume(v.channel);
}

void MixerSdl::SetVolume(int voice, float volume, bool mute) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    // Remembered for the late start, which sets the stream's volume from lateParams_.
    if (voice == lateVoice_) {
        lateParams_.volume = volume;
        lateParams_.mute = mute;
    }
    if (v.silentId) silent_.SetVolume(v.silentId, volume, mute);
    if (!Owns(voice, v)) return;
    if (v.music)
        Mix_VolumeMusic(MixVolume(volume, mute));
    else
        Mix_Volume(v.channel, MixVolume(volume, mute));
}

void MixerSdl::SetLoop(int voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    if (v.silentId) silent_.SetLoop(v.silentId, loop);
    if (v.loop && !loop && !v.music && Owns(voice, v) && v.lengthSeconds > 0) {
        // Let the pass under way finish, then stop (the music stream is stopped in Advance).
        double left = v.lengthSeconds - std::fmod(v.playedSeconds, v.lengthSeconds);
        // A 2 s clip that has played 5 s is 1 s into its pass, so it expires in 1000 ms. At least
        // 1 ms is asked for, since 0 would set no expiry.
        Mix_ExpireChannel(v.channel, std::max(1, static_cast<int>(left * 1000)));
    }
    // The end of the pass under way: a 60 s piece at 130 s gets (2 + 1) * 60 = 180.
    if (v.loop && !loop && v.music && v.lengthSeconds > 0)
        v.stopAt = (std::floor(v.playedSeconds / v.lengthSeconds) + 1) * v.lengthSeconds;
    v.loop = loop;
}

bool MixerSdl::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    // A paused voice reports that it is not playing, yet Advance() keeps it, so it can be resumed.
    if (v.paused) return false;
    if (v.silentId) return silent_.IsPlaying(v.silentId);
    if (!Owns(voice, v)) return false;
    return v.music ? Mix_PlayingMusic() != 0 : Mix_Playing(v.channel) != 0;
}

void MixerSdl::StartLateMusic(double realSeconds) {
    lateCheck_ += realSeconds;
    // The file system is asked about twice a second and not on every frame.
    if (lateCheck_ < 0.5) return;
    lateCheck_ = 0;
    auto it = voices_.find(lateVoice_);
    // The wait ends when the voice is gone, is no longer silent, or another one has taken the
    // stream.
    if (it == voices_.end() || !it->second.silentId || musicVoice_ != 0) {
        lateVoice_ = 0;
        return;
    }
    if (!std::filesystem::exists(lateParams_.file)) return;
    Voice& v = it->second;
    Mix_Music* music = Music(lateParams_.file);
    // Cleared before the attempt, so a file that exists but does not play is tried once and the
    // voice stays silent.
    lateVoice_ = 0;
    if (!music || Mix_PlayMusic(music, v.loop ? -1 : 1) != 0) return;
    Mix_VolumeMusic(MixVolume(lateParams_.volume, lateParams_.mute));
    if (v.paused) Mix_PauseMusic();
    silent_.Stop(v.silentId);
    // From here on the other methods act on the stream. The music starts at its beginning, so its
    // playing time starts from 0 as well.
    v.silentId = 0;
    v.music = true;
    v.playedSeconds = 0;
    musicVoice_ = it->first;
}

void MixerSdl::Advance(double realSeconds) {
    if (lateVoice_) StartLateMusic(realSeconds);
    silent_.Advance(realSeconds);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        bool ended = false;
        if (v.silentId) {
            ended = !v.paused && !silent_.IsPlaying(v.silentId);
        } else {
            if (!v.paused) v.playedSeconds += realSeconds;
            // Halting the music makes the check below find it silent, so the voice ends and frees
            // the stream in this same pass.
            if (v.music && Owns(it->first, v) && v.stopAt > 0 && v.playedSeconds >= v.stopAt)
                Mix_HaltMusic();
            const bool owned = Owns(it->first, v);
            const bool sounding = v.music ? Mix_PlayingMusic() != 0 : Mix_Playing(v.channel) != 0;
            // A voice that lost its output ends even when paused; one that still holds it ends
            // only when it is neither paused nor sounding.
            ended = !owned || (!v.paused && !sounding);
            if (ended && owned) {
                if (v.music)
                    musicVoice_ = 0;
                else
                    channelOwner_[static_cast<size_t>(v.channel)] = 0;
            }
        }
        it = ended ? voices_.erase(it) : std::next(it);
    }
}

}  // namespace plat
