#pragma once
// The sound device as the engine's audio sources see it: voices that play a clip file.
#include <string>

namespace plat {

struct VoiceParams {
    std::string file;  // clip file; empty plays silence for `length`
    float length = 0;  // seconds at pitch 1
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    bool mute = false;
};

class Mixer {
  public:
    virtual ~Mixer() = default;
    // Returns a voice id (> 0).
    virtual int Play(const VoiceParams& params) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void SetVolume(int voice, float volume, bool mute) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Real seconds since the last call: lets a mixer without a device keep time.
    virtual void Advance(double realSeconds) = 0;
    // A sound device plays what it mixes (never for a mixer that only keeps time).
    virtual bool HasDevice() const { return false; }
};

}  // namespace plat
