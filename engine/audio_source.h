/*
 * Holds the playback settings and the handle of the current voice. Volume, mute and loop setters
 * also reach a voice already playing, while a change to `clip`, `pitch` or the bare `loop` field
 * waits for the next Play.
 */
#pragma once
// Plays one clip at a time through the scene's mixer.
#include <memory>

#include "engine/assets.h"
#include "engine/component.h"

namespace eng {

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;

    float volume() const { return volume_; }
    void SetVolume(float v);
    float pitch = 1;
    bool mute() const { return mute_; }
    void SetMute(bool m);
    void SetLoop(bool l);

    void OnCreate() override;
    void OnDestroy() override { Stop(); }

  private:
    int voice_ = 0;
    bool paused_ = false;
    float volume_ = 1;
    bool mute_ = false;
};

}  // namespace eng
