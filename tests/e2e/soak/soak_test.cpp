// Thousands of rolls played by the autoplay player, with the game's invariants checked after
// every frame: energy within its bounds, a dealt layout with one prop on each special tile,
// no panel twice on the stack, the pawn on its tile, no error-log line, and live objects,
// routines and cached resources that do not grow. A Debug or sanitizer build plays far
// fewer rolls.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/autoplay/autoplayer.h"
#include "app/game_runner.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "panels/panel_manager.h"
#include "tests/support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define PAWNROLL_SOAK_SHORT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAWNROLL_SOAK_SHORT 1
#endif
#endif
#if !defined(NDEBUG)
// A Debug build under a sanitizer defines the macro twice; the preprocessor accepts that because
// both definitions are identical.
#define PAWNROLL_SOAK_SHORT 1
#endif

namespace {

#ifdef PAWNROLL_SOAK_SHORT
// Multiplies the roll counts of the cases at the end: with 1 they play 300 and 100 rolls, with 40
// they play 12000 and 4000.
constexpr long kScale = 1;
#else
constexpr long kScale = 40;
#endif

// Checks the game after a frame; keeps the first failures and the memory figures.
class Invariants {
  public:
    explicit Invariants(long totalRolls) : total_(totalRolls) {}

    void Check(app::GameRunner& runner, const app::AutoplayReport& report) {
        ++frames_;
        GameManager* gm = GameManager::Instance;
        // Without a game manager or a tile layout the frame is counted but neither checked nor
        // sampled.
        if (!gm || !gm->brick_reward) return;
        const PlayerInfo& record = gm->Player();
        if (record.energy < 0 || record.energy > 50)
            Fail("energy " + std::to_string(record.energy));
        // An exact comparison works here because 2 and 5 have exact float values.
        const float scale = eng::Time::timeScale();
        if (scale != 2 && scale != 5) Fail("time scale " + std::to_string(scale));
        CheckLayout(*gm);
        CheckStack();
        CheckPawn(*gm);
        Sample(runner, report);
    }

    // For use after the run. Each figure's peak in the second half may equal its peak in the first
    // quarter but not pass it, with no allowance for slack.
    void ExpectMemoryBounded() const {
        const char* names[] = {"live objects", "routines", "cached resources"};
        for (size_t i = 0; i < 3; ++i) {
            // A run that took no samples would leave both peaks at 0 and pass the next check, so
            // the early peak must be above zero.
            EXPECT_GT(early_[i], 0u) << names[i];
            EXPECT_LE(late_[i], early_[i])
                << names[i] << " grew: at most " << early_[i]
                << " in the first quarter of the rolls, " << late_[i] << " in the second half";
        }
    }
    // The figures, for the test's record.
    std::string MemoryText() const {
        return "objects " + std::to_string(early_[0]) + "/" + std::to_string(late_[0]) +
               ", routines " + std::to_string(early_[1]) + "/" + std::to_string(late_[1]) +
               ", cached resources " + std::to_string(early_[2]) + "/" + std::to_string(late_[2]) +
               " (first quarter/second half)";
    }
    const std::vector<std::string>& failures() const { return failures_; }
    long long frames() const { return frames_; }

  private:
    // Keeps the text of the first 20 failures only, so a rule broken on every frame of a long run
    // does not pile up strings.
    void Fail(const std::string& what) {
        ++failureCount_;
        if (failures_.size() < 20)
            failures_.push_back("frame " + std::to_string(frames_) + ": " + what);
    }

    // Checks the tiles against the props, then the props against the tiles. The loop asks for an
    // active prop on each special tile not yet collected; the count at the end finds props that
    // stand where none should. A fault in the loop returns at once, since the totals would then be
    // incomplete.
    void CheckLayout(const GameManager& gm) {
        const auto& kinds = *gm.brick_reward;
        const auto& got = *gm.brick_reward_get;
        std::array<int, 4> count{};
        int uncollected = 0;
        for (size_t t = 0; t < kinds.size(); ++t) {
            const int kind = kinds[t];
            // Also keeps the kind inside the four slots of count, which the next step indexes.
            if (kind < 0 || kind > 3)
                return Fail("tile " + std::to_string(t) + " of kind " + std::to_string(kind));
            ++count[size_t(kind)];
            // Kind 0 is an ordinary tile. A collected tile has already been added to count, so the
            // limits below judge the layout as dealt, however much of it has been collected.
            if (kind == 0 || got[t]) continue;
            ++uncollected;
            auto kindIt = gm.brick_reward_Dic.find(int(t));
            auto prop = gm.brick_rewardGo_Dic.find(int(t));
            if (kindIt == gm.brick_reward_Dic.end() || kindIt->second != kind ||
                prop == gm.brick_rewardGo_Dic.end() || !prop->second->activeSelf())
                return Fail("no prop standing on special tile " + std::to_string(t));
            // Only x and z are compared, to within 0.001, so a prop may stand at any height above
            // its tile.
            const eng::Vec3 a = prop->second->transform()->position();
            const eng::Vec3 b = gm.Go_bricks[t]->transform()->position();
            if (std::abs(a.x - b.x) > 1e-3f || std::abs(a.z - b.z) > 1e-3f)
                return Fail("the prop of tile " + std::to_string(t) + " stands elsewhere");
        }
        if (kinds[0] != 0) Fail("the start tile is special");
        // For example 5 gold, 2 cash and 1 jackpot pass, while 4 gold fail whatever the others
        // are.
        if (count[3] < 5 || count[3] > 8 || count[2] < 1 || count[2] > 2 || count[1] < 1 ||
            count[1] > 2)
            Fail("a layout of " + std::to_string(count[3]) + " gold, " + std::to_string(count[2]) +
                 " cash, " + std::to_string(count[1]) + " jackpot tiles");
        // Null entries in the three lists count as nothing. With 8 special tiles and 3 of them
        // collected, exactly 5 props must be active; a sixth, left on a collected tile, passes the
        // loop above and is caught only here.
        int standing = 0;
        for (eng::GameObject* p : gm.go_golds)
            standing += p && p->activeSelf();
        for (eng::GameObject* p : gm.go_cashs)
            standing += p && p->activeSelf();
        for (eng::GameObject* p : gm.go_jackpots)
            standing += p && p->activeSelf();
        if (standing != uncollected)
            Fail(std::to_string(standing) + " props standing for " + std::to_string(uncollected) +
                 " tiles not collected");
    }

    void CheckStack() {
        const PanelManager* pm = PanelManager::Instance;
        if (!pm) return;
        std::set<const PanelBase*> seen;
        for (const PanelBase* p : pm->PanelStack)
            if (!seen.insert(p).second) return Fail("a panel twice on the stack");
    }

    // While the Jump flag is set the pawn may be between tiles, so its place is not checked. A
    // pawn without an animator is checked on every call.
    void CheckPawn(const GameManager& gm) {
        if (!gm.player_Trans || (gm.player_Animator && gm.player_Animator->GetBool("Jump"))) return;
        const eng::Vec3 p = gm.player_Trans->position();
        const eng::Vec3 t = gm.Go_bricks[size_t(gm.currentStep)]->transform()->position();
        // The distance is taken on the ground plane: offsets of 0.2 and 0.2 give about 0.28 and
        // pass, 0.3 and 0.3 give about 0.42 and fail.
        if (std::hypot(p.x - t.x, p.z - t.z) > 0.35f)
            Fail("the pawn is off tile " + std::to_string(gm.currentStep));
    }

    // Keeps peaks, not last values, because the figures rise and fall during play. With 300 rolls,
    // the early peak covers frames with fewer than 75 rolls played and the late one those from 150
    // on; the frames between count for neither.
    void Sample(app::GameRunner& runner, const app::AutoplayReport& report) {
        const std::array<size_t, 3> now = {runner.scene().ObjectCount(),
                                           runner.scene().routines().Count(),
                                           eng::Resources::CachedCount()};
        const bool early = report.rolls < total_ / 4;
        const bool late = report.rolls >= total_ / 2;
        for (size_t i = 0; i < 3; ++i) {
            if (early) early_[i] = std::max(early_[i], now[i]);
            if (late) late_[i] = std::max(late_[i], now[i]);
        }
    }

    long total_;
    long long frames_ = 0;
    long failureCount_ = 0;
    std::vector<std::string> failures_;
    // Both hold objects, routines and cached resources in that order, which must match the array
    // in Sample and the names in ExpectMemoryBounded.
    std::array<size_t, 3> early_{}, late_{};
};

struct Soak {
    const char* name;
    long rolls;
    const char* policy;
    bool boundedMemory;  // one long session: what lives in it must not grow
};

class SoakTest : public ::testing::TestWithParam<Soak> {};

TEST_P(SoakTest, EveryFrameKeepsTheInvariants) {
    const Soak& soak = GetParam();
    eng::Log::Reset();
    eng::Log::SetEcho(false);
    testsupport::TempDir tmp;
    const auto dir = tmp.Path() / "game";
    app::AutoplayRun run;
    run.rolls = soak.rolls;
    run.seed = 17;
    std::string error;
    run.policy = *app::AutoplayPolicy::Parse(soak.policy, &error);
    run.dataDir = dir.string();
    app::AutoplayReport report;
    Invariants invariants(soak.rolls);
    // The hook is set on the player of each session handed over here, while one report and one
    // Invariants gather the results of the whole run. Both are captured by reference, so they must
    // outlive PlayAutoplay.
    run.onSession = [&](app::GameRunner& runner, app::Autoplayer& player) {
        player.SetFrameHook([&] { invariants.Check(runner, report); });
    };
    EXPECT_EQ(app::PlayAutoplay(run, report), "");
    std::ostringstream text;
    report.WriteText(text);
    // Attaches the whole report to any failure below.
    SCOPED_TRACE(text.str());
    EXPECT_EQ(report.rolls, soak.rolls);
    EXPECT_EQ(invariants.failures(), std::vector<std::string>{});
    EXPECT_EQ(report.errors, 0);
    EXPECT_EQ(report.firstErrors, std::vector<std::string>{});
    // Guards against a run that rolls without getting anywhere: 300 rolls need more than 15 laps.
    EXPECT_GT(report.laps, soak.rolls / 20);
    EXPECT_GT(report.spins, 0);
    // An empty failure list proves nothing if the hook hardly ran, so the run must average more
    // than 50 checked frames a roll.
    EXPECT_GT(invariants.frames(), soak.rolls * 50);
    if (soak.boundedMemory) {
        EXPECT_EQ(report.sessions, 1);
        invariants.ExpectMemoryBounded();
        RecordProperty("memory", invariants.MemoryText());
    } else {
        EXPECT_GT(report.sessions, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Soak, SoakTest,
    ::testing::Values(
        // Videos always come, so energy is always bought: one session all through.
        Soak{"OneLongSession", 300 * kScale,
             "fill=1,ifill=0.7,watch=0.5,confirm=1,buy=1,signin=1,session=0,unlock=1", true},
        // Videos that fail, closed early, sessions and days passing, the calendar filled.
        Soak{"ManySessions", 100 * kScale,
             "fill=0.7,ifill=0.8,watch=0.6,confirm=0.85,buy=0.8,signin=1,session=60,"
             "away=14400,unlock=0",
             false}),
    [](const ::testing::TestParamInfo<Soak>& info) { return std::string(info.param.name); });

}  // namespace
