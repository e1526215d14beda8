#pragma once
// A mixer with no device. It keeps each voice's playing time so that a clip stops
// "playing" when it would have ended.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mixer.h"

namespace plat {

class MixerSilent final : public Mixer {
  public:
    int Play(const VoiceParams& params) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void SetVolume(int voice, float volume, bool mute) override;
    void SetLoop(int voice, bool loop) override;
    bool IsPlaying(int voice) const override;
    void Advance(double realSeconds) override;

    size_t ActiveVoices() const { return voices_.size(); }
    // What has been started, for tests: clip file per play in order.
    const std::vector<std::string>& History() const { return history_; }

  private:
    struct Voice {
        VoiceParams params;
        double played = 0;
        bool paused = false;
    };
    std::unordered_map<int, Voice> voices_;
    std::vector<std::string> history_;
    int next_ = 1;
};

}  // namespace plat
