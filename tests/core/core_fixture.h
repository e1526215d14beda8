#pragma once
// The real main scene on a headless scene: fake local clock, seeded draws, silent mixer and
// a temporary data folder. Stand-in panels serve where the real ones are not needed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/scene.h"
#include "platform/data_folder.h"
#include "platform/desktop/physics_bullet.h"
#include "platform/doubles/local_clock_fake.h"
#include "platform/doubles/mixer_silent.h"
#include "platform/pure/random.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_dir.h"

namespace coretest {

// 2026-03-10 12:00:00 local.
plat::DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);
inline plat::DateTime StartTime() {
    return At(2026, 3, 10, 12);
}

class CoreFixture : public testsupport::GameFixture {
  protected:
    CoreFixture();
    ~CoreFixture() override;

    // Writes `record` as the save file the next Build reads.
    void SaveRecord(const PlayerInfo& record);
    // A record as a first start makes it.
    PlayerInfo FreshRecord() const;
    // Builds the main scene (creation hooks run); `frames` frames follow. `main` is none when
    // start-up was refused.
    void Build(int frames = 1);
    void StepFrame() override;
    std::filesystem::path SavePath() const { return dir_ / "data"; }
    PlayerInfo& Record() { return gm->Player(); }
    // Names of the panels on the stack, bottom first (the objects' names).
    std::vector<std::string> Stack() const;

    testsupport::TempDir tmp_;
    std::filesystem::path dir_ = tmp_.Path();
    plat::LocalClockFake clock{StartTime()};
    plat::Random random{7};
    // Build leaves a service out of the scene when its flag is cleared.
    bool withClock = true;
    bool withRandom = true;
    plat::MixerSilent mixer;
    std::unique_ptr<plat::PhysicsWorldBullet> physics;
    std::unique_ptr<plat::DataFolder> folder;
    std::unique_ptr<eng::Scene> scene;
    eng::GameObject* main = nullptr;
    GameManager* gm = nullptr;
};

}  // namespace coretest
