#pragma once
// Sound through SDL2_mixer: each voice plays a clip file on a mixer channel. Without a sound
// device (none present, SDL_AUDIODRIVER=dummy, or it fails to open) it says so once and keeps
// time silently, as do voices whose file cannot be read.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mixer.h"
#include "platform/mixer_silent.h"

struct Mix_Chunk;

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

    bool HasDevice() const { return open_; }

  private:
    struct Voice {
        int channel = -1;  // mixer channel, or -1 when kept by the silent mixer
        int silentId = 0;  // id in the silent mixer
        bool paused = false;
        bool loop = false;
        double lengthSeconds = 0;
        double playedSeconds = 0;
    };
    Mix_Chunk* Chunk(const std::string& file);
    void Forget(int voice);

    bool open_ = false;
    bool audioInit_ = false;
    MixerSilent silent_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<int, Voice> voices_;
    std::vector<int> channelOwner_;  // voice id per channel
    int next_ = 1;
};

}  // namespace plat
