/*
 * Prepares a player record with chosen tiles, builds the main scene on it and steps it frame by
 * frame for the board tests. Record feeds Build, Walk starts a routine, and FramesWhile advances
 * the scene until that routine or another condition ends.
 */
#include "tests/core/board/board_fixture.h"

#include <algorithm>

#include "content/art_resources.h"
#include "content/content.h"
#include "panels/panel_base.h"
#include "panels/panel_manager.h"

namespace boardtest {

BoardFixture::BoardFixture() {
    // The clips, for the hop's sound; the core's stand-ins stay in force.
    content::RegisterArt(content::ResourceDir());
}

PlayerInfo BoardFixture::Record(const std::map<int, int32_t>& kinds) const {
    PlayerInfo r = FreshRecord();
    // Both lists are overwritten in full, so nothing dealt in the fresh record remains beside the
    // requested tiles.
    r.brickReward.assign(PlayerInfo::kTileCount, 0);
    r.brickRewardGet.assign(PlayerInfo::kTileCount, false);
    for (auto [tile, kind] : kinds)
        r.brickReward[size_t(tile)] = kind;
    return r;
}

void BoardFixture::Build(const PlayerInfo& record, uint64_t seed) {
    // The record and the seed must be in place before the scene is built, or the build would use
    // other data and other draws.
    SaveRecord(record);
    random.Seed(seed);
    CoreFixture::Build(0);
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(gm->dice_Trans, nullptr);
    ASSERT_NE(gm->dice_Rig, nullptr);
    Frame();
}

void BoardFixture::Frame(double realSeconds) {
    clock.Advance(realSeconds);
    scene->Step(realSeconds);
}

// A result equal to the limit can mean that the condition still held.
int BoardFixture::FramesWhile(const std::function<bool()>& keepGoing, int limit) {
    int n = 0;
    while (n < limit && keepGoing()) {
        Frame();
        ++n;
    }
    return n;
}

eng::RoutineHandle BoardFixture::Walk(int steps) {
    return gm->StartRoutine(gm->JumpForStep(steps));
}

int BoardFixture::Sounds(const std::string& clip) const {
    const auto& h = mixer.History();
    return int(std::count_if(h.begin(), h.end(), [&](const std::string& file) {
        // The slash and the dot make the name match whole: "hop" does not count a file named
        // "hop2.wav".
        return file.find("/" + clip + ".") != std::string::npos;
    }));
}

bool BoardFixture::Shown(PanelType panel) const {
    PanelManager* pm = PanelManager::Instance;
    eng::GameObject* go = pm->GetPanel(panel);
    if (!go) return false;
    const auto* script = go->GetComponent<PanelBase>();
    return std::find(pm->PanelStack.begin(), pm->PanelStack.end(), script) != pm->PanelStack.end();
}

}  // namespace boardtest
