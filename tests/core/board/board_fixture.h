#pragma once
// The game core's fixture (the real main scene, headless, with the die's Bullet world), the
// art registered for the sounds, and the board's own helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/game_manager.h"
#include "core/player_info.h"
#include "shared/panel_type.h"
#include "tests/core/core_fixture.h"

namespace boardtest {

inline constexpr double kFrame = 1.0 / 60;

class BoardFixture : public coretest::CoreFixture {
  protected:
    BoardFixture();

    // A first start's record with these tiles dealt (tile -> kind); the rest plain.
    PlayerInfo Record(const std::map<int, int32_t>& kinds = {}) const;
    // Saves `record` and builds the main scene on it; the first frame runs.
    void Build(const PlayerInfo& record, uint64_t seed = 7);
    void Build(uint64_t seed = 7) { Build(Record(), seed); }
    void Frame(double realSeconds = kFrame);
    // Frames while `keepGoing` holds, at most `limit`.
    int FramesWhile(const std::function<bool()>& keepGoing, int limit = 100000);
    // The walk as the roll runs it.
    eng::RoutineHandle Walk(int steps);
    bool Running(eng::RoutineHandle h) const { return scene->routines().IsRunning(h); }
    // How many times the clip was started so far.
    int Sounds(const std::string& clip) const;
    bool Shown(PanelType panel) const;
};

}  // namespace boardtest
