#pragma once
// Sound through SDL2_mixer: each voice plays a clip file on a mixer channel; a long clip (the
// music) streams from its file instead of being decoded whole. The mix runs in floating point
// and passes a peak limiter, so sounds that coincide never clip. Without a sound device (none
// present, SDL_AUDIODRIVER=dummy, or it fails to open) it says so once and keeps time silently,
// as do voices whose file cannot be read.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/doubles/mixer_silent.h"
#include "platform/mixer.h"
#include "platform/pure/peak_limiter.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace plat {

class MixerSdl final : public Mixer {
  public:
    MixerSdl();
    ~MixerSdl() override;
    MixerSdl(const MixerSdl&) = delete;
    MixerSdl& operator=(const MixerSdl&) = delete;

    int Play(const VoiceParams& params) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void SetVolume(int voice, float volume, bool mute) override;
    void SetLoop(int voice, bool loop) override;
    bool IsPlaying(int voice) const override;
    void Advance(double realSeconds) override;

    bool HasDevice() const override { return open_; }

    // Clips at least this long stream from their file.
    static constexpr double kStreamSeconds = 10;
    // The limiter's ceiling: -1 dBFS.
    static constexpr float kCeiling = 0.891f;

  private:
    struct Voice {
        int channel = -1;    // mixer channel, or -1 when kept by the silent mixer
        bool music = false;  // streams on the music stream instead of a channel
        int silentId = 0;    // id in the silent mixer
        bool paused = false;
        bool loop = false;
        double lengthSeconds = 0;
        double playedSeconds = 0;
        double stopAt = 0;  // music whose loop was turned off ends at this played time
    };
    Mix_Chunk* Chunk(const std::string& file);
    _Mix_Music* Music(const std::string& file);
    bool Owns(int voice, const Voice& v) const;
    void Forget(int voice);
    void StartLateMusic(double realSeconds);
    static void PostMix(void* self, unsigned char* stream, int bytes);

    bool open_ = false;
    bool audioInit_ = false;
    MixerSilent silent_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, _Mix_Music*> music_;
    int musicVoice_ = 0;  // the voice on the music stream, if any
    // Music whose file is not there yet (the browser fetches it after the first frame) keeps
    // its time silently and moves to the music stream once the file arrives.
    int lateVoice_ = 0;
    VoiceParams lateParams_;
    double lateCheck_ = 0;
    PeakLimiter limiter_;  // touched only by the audio thread once the device runs
    std::unordered_map<int, Voice> voices_;
    std::vector<int> channelOwner_;  // voice id per channel
    int next_ = 1;
};

}  // namespace plat
