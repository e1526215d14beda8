#pragma once
// No window, no sound: every frame lasts exactly 1/60 s of real time, so a run is a pure
// function of its seed, its clock and its input.
#include "app/backend.h"
#include "platform/doubles/mixer_silent.h"

namespace app {

class BackendHeadless final : public Backend {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    bool Init(std::string*) override { return true; }
    plat::Mixer* GetMixer() override { return &mixer_; }
    void Attach(eng::Scene* scene) override { scene_ = scene; }
    double BeginFrame() override { return kFrameSeconds; }
    void Present() override {}
    bool CloseRequested() const override { return false; }

    plat::MixerSilent& Mixer() { return mixer_; }

  private:
    plat::MixerSilent mixer_;
    eng::Scene* scene_ = nullptr;
};

}  // namespace app
