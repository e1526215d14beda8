#include "tests/core/core_fixture.h"

#include "content/content.h"
#include "content/core_resources.h"
#include "core/die_physics.h"
#include "core/save_file.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "panels/panel_base.h"
#include "panels/panel_manager.h"
#include "platform/services.h"
#include "tests/support/stand_in_panels.h"

namespace coretest {
namespace {

void RegisterStandIns() {
    testsupport::RegisterStandInPanels();
    for (int i = 0; i <= GameManager::maxSceneIndex; ++i)
        for (std::string suffix : {"", "a"}) {
            std::string path = "Scenes/newscene/Scene" + std::to_string(i) + suffix;
            // Each index gives two paths, such as Scenes/newscene/Scene0 and
            // Scenes/newscene/Scene0a. The lambda keeps its own copy of path, because the loop's
            // string ends with this pass.
            eng::Resources::Register(path, [path] {
                auto sprite = std::make_shared<eng::Sprite>();
                sprite->name = path;
                return sprite;
            });
        }
}

}  // namespace

plat::DateTime At(int y, int mo, int d, int h, int mi, int s) {
    return *plat::DateTime::FromCivil({y, mo, d, h, mi, s, 0});
}

CoreFixture::CoreFixture() {
    folder = std::make_unique<plat::DataFolder>(dir_);
    eng::Resources::Clear();
    eng::Log::Reset();
    eng::Log::SetEcho(false);
    content::RegisterCore();
    RegisterStandIns();
}

CoreFixture::~CoreFixture() {
    scene.reset();
    physics.reset();
    eng::Resources::Clear();
}

PlayerInfo CoreFixture::FreshRecord() const {
    return PlayerInfo::NewRecord(clock.Now(), 10);
}

void CoreFixture::SaveRecord(const PlayerInfo& record) {
    ASSERT_FALSE(SaveFile::SaveAtomic(SavePath(), record).has_value());
}

void CoreFixture::Build(int frames) {
    plat::Services services;
    services.clock = withClock ? &clock : nullptr;
    services.random = withRandom ? &random : nullptr;
    services.mixer = &mixer;
    services.dataFolder = folder.get();
    // A rebuild drops the old scene while the physics world it points to still exists.
    scene.reset();
    physics = std::make_unique<plat::PhysicsWorldBullet>(kDiceFixedStep);
    services.physics = physics.get();
    scene = std::make_unique<eng::Scene>(services);
    scene->SetPhysicsStep([this] { physics->StepFixed(); });
    main = content::BuildMainScene(*scene);
    gm = GameManager::Instance;
    Frames(frames);
}

void CoreFixture::StepFrame() {
    scene->Step(1.0 / 60);
}

std::vector<std::string> CoreFixture::Stack() const {
    std::vector<std::string> names;
    for (PanelBase* p : PanelManager::Instance->PanelStack)
        names.push_back(p->gameObject()->name());
    return names;
}

}  // namespace coretest
