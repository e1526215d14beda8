#pragma once
// Background music and sound effects. Effects play on a pool of sources that grows on
// demand and reuses idle ones; clips are cached by name, failed loads included.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ports/sound_port.h"
#include "engine/assets.h"
#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/game_object.h"

class AudioManager : public eng::Component, public SoundPort {
  public:
    static AudioManager* Instance;

    ~AudioManager() override;

    eng::AudioSource* bgm = nullptr;
    // The effect pool in creation order; it never shrinks.
    std::vector<eng::AudioSource*> allAudio;
    // A name whose load failed keeps an empty entry, so it is not loaded again.
    std::map<std::string, std::shared_ptr<eng::AudioClip>> allClipDic;
    eng::GameObject* audioParent = nullptr;
    // Where each play reads the player's sound toggle; empty reads GameManager's.
    std::function<bool()> soundToggle;

    void OnCreate() override;

    void Init(bool musicOn) override;
    void PlayerSound(const std::string& name) override;
    // The source stays busy until the caller stops it.
    eng::AudioSource* PlayerSoundLoop(const std::string& name);
    void ChangeLoopAudio(eng::AudioSource* audioSource, const std::string& clipName);
    void SetMusic(bool musicOn) override;
    void SetSound(bool soundOn) override;
    void PauseBgm(bool value);

  private:
    std::shared_ptr<eng::AudioClip> GetClip(const std::string& name);
    eng::AudioSource* PlayOnPool(const std::string& name, bool loop);
    bool SoundOn() const;
};
