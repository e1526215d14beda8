#pragma once
// The sounds the rules play and the toggles they pass on. AudioManager implements it; the
// controller finds it on its own object at creation.
#include <string>

class SoundPort {
  public:
    virtual void Init(bool musicOn) = 0;
    virtual void PlayerSound(const std::string& name) = 0;
    virtual void SetMusic(bool musicOn) = 0;
    virtual void SetSound(bool soundOn) = 0;

  protected:
    ~SoundPort() = default;
};
