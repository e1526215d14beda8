// A recorded session played back: the same state at every check and the same record at the
// end; a tape whose answers were changed diverges at the frame, naming what differs; a replay
// stopped with --until leaves the driver to go on from there.
#include <sstream>

#include "app/replay.h"
#include "platform/pure/bounded_file.h"
#include "platform/pure/session_tape.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

const std::vector<std::pair<int, Kind>> kGoldAhead = {
    {1, kGold}, {2, kGold}, {3, kGold}, {4, kGold},     {5, kGold},
    {6, kGold}, {7, kGold}, {8, kGold}, {26, kJackpot}, {27, kCash}};

class Replay : public E2eFixture {
  protected:
    std::string Tape() const { return (dir / "session.pawnrec").string(); }

    // A session with a bit of everything from outside: a video watched, the attribution
    // answer, a deep link, a pause, and the clock moved on past midnight, which refills energy.
    void RecordSession() {
        PlayerInfo saved = Veteran("2026-03-10T22:00:00", kGoldAhead);
        saved.energy = 10;
        WriteSave(saved);
        Launch launch;
        launch.clock = "2026-03-10T22:00:00";
        launch.record = Tape();
        Start(launch);
        Ask({{"cmd", "attribution"}, {"network", "Organic"}});
        FinishLoading();
        SetAds(true, true);
        RollUntilLanding(kGold);
        Until([this] { return Stack().back() == "Reward"; }, 120, "the reward panel");
        Tap("Panel_Reward/rewardCG/btn_adGet");
        Frames(30);
        PlayAd("opened");
        PlayAd("rewarded");
        PlayAd("closed");
        Wait(4);
        Ask({{"cmd", "deeplink"}, {"uri", "pawnroll://open?campaign=replay"}});
        Ask({{"cmd", "pause"}});
        Ask({{"cmd", "clock"}, {"advance", 3 * 3600}});
        Ask({{"cmd", "resume"}});
        Settle();
        // Long enough for the HUD's refill count to run out: the point it adds is dated by
        // the clock, so the jump shows in the record.
        Wait(920);
        Quit();
    }

    int Play(const std::string& tape, std::string& said, double until = -1,
             const std::string& driverInput = "") {
        app::AppOptions o;
        o.backend = "headless";
        o.replay = tape;
        o.until = until;
        std::istringstream in(driverInput);
        std::ostringstream out, err;
        eng::Resources::Clear();
        const int code = app::RunReplay(o, in, out, err);
        eng::Resources::Clear();
        said = out.str() + err.str();
        return code;
    }

    // The tape with `change` made to its events, written beside it.
    std::string Rewrite(const std::function<void(plat::TapeEvent&)>& change) {
        plat::TapeReader r;
        std::string error;
        EXPECT_TRUE(r.Open(Tape(), &error)) << error;
        const std::string path = (dir / "changed.pawnrec").string();
        std::filesystem::remove(path);
        plat::TapeWriter w;
        w.Begin(r.Header());
        EXPECT_TRUE(w.Attach(path, &error)) << error;
        plat::TapeReader::Frame f;
        while (r.Next(f)) {
            if (f.number > 0) w.Frame(f.dt);
            for (plat::TapeEvent& e : f.events) {
                change(e);
                w.Add(e);
            }
        }
        if (r.End()) w.Finish(*r.End());
        return path;
    }
};

TEST_F(Replay, ADrivenSessionReplaysToTheSameStateAndRecord) {
    RecordSession();
    std::string said;
    EXPECT_EQ(Play(Tape(), said), 0) << said;
    EXPECT_NE(said.find("matched the recording to its end"), std::string::npos) << said;
    // The player's own folder is untouched by the replay: it plays in a scratch folder.
    std::string why;
    const auto before = plat::ReadRegularFile(dir / "data", 1 << 20, &why);
    Play(Tape(), said);
    EXPECT_EQ(plat::ReadRegularFile(dir / "data", 1 << 20, &why), before);
}

TEST_F(Replay, AChangedAnswerDivergesAtItsFrameNamingWhatDiffers) {
    RecordSession();
    struct Case {
        const char* what;
        std::function<void(plat::TapeEvent&)> change;
        const char* says;
    };
    int videos = 0;
    const std::vector<Case> cases = {
        {"the video's reward not given",
         [](plat::TapeEvent& e) {
             if (e.kind == plat::TapeKind::AdEvent &&
                 e.a == static_cast<int64_t>(plat::AdNetwork::Event::RewardedRewarded))
                 e.a = static_cast<int64_t>(plat::AdNetwork::Event::RewardedClicked);
         },
         "the state differs from the recording in: record"},
        {"a video said to be unavailable",
         [&videos](plat::TapeEvent& e) {
             if (e.kind == plat::TapeKind::AdAvailable && e.flag && videos++ == 0) e.flag = false;
         },
         "diverged at frame"},
        {"a tap moved off its button",
         [](plat::TapeEvent& e) {
             if (e.kind == plat::TapeKind::Tap) e.y = 5;
         },
         "diverged at frame"},
        {"the clock jump changed",
         [](plat::TapeEvent& e) {
             if (e.kind == plat::TapeKind::ClockSet) e.ticks -= 5 * 3600 * 10'000'000ll;
         },
         "diverged at"},
    };
    for (const Case& c : cases) {
        std::string said;
        EXPECT_EQ(Play(Rewrite(c.change), said), 1) << c.what << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
    }
}

TEST_F(Replay, UntilStopsThereAndTheDriverGoesOn) {
    RecordSession();
    std::string said;
    const int code =
        Play(Tape(), said, 5,
             "{\"cmd\":\"state\"}\n{\"cmd\":\"frames\",\"n\":10}\n{\"cmd\":\"quit\"}\n");
    EXPECT_EQ(code, 0) << said;
    EXPECT_NE(said.find("\"frame\":301"), std::string::npos) << said;
    EXPECT_NE(said.find("\"frame\":311"), std::string::npos) << said;
}

}  // namespace
}  // namespace e2e
