// The autoplay player and its report: a short run whose figures add up and agree with the
// save file, the same seed giving the same run, and the command line with --json and --runs.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/autoplay.h"
#include "core/save_file.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

using app::AutoplayPolicy;
using app::AutoplayReport;

// Runs the pawnroll binary; its standard output, and its exit status in `status`.
std::string RunPawnroll(const std::string& args, int& status) {
    std::string out;
    FILE* p = popen((std::string(PAWNROLL_EXE) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    const int ws = pclose(p);
    status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    return out;
}

class Autoplay : public E2eFixture {
  protected:
    Json Play(const std::string& policy, std::string* error = nullptr) {
        app::AutoplayRun run;
        run.rolls = 30;
        run.seed = 11;
        std::string err;
        run.policy = *AutoplayPolicy::Parse(policy, &err);
        run.dataDir = dir.string();
        AutoplayReport r;
        const std::string e = app::PlayAutoplay(run, r);
        EXPECT_EQ(e, "");
        if (error) *error = e;
        last = r;
        return r.ToJson();
    }
    AutoplayReport last;
};

TEST_F(Autoplay, AShortRunAddsUpAndMatchesTheSaveFile) {
    const Json j = Play("fill=0.7,watch=0.6,confirm=0.8,session=12,away=5000,unlock=1");
    const AutoplayReport& r = last;
    EXPECT_EQ(r.rolls, 30);
    EXPECT_GE(r.sessions, 3);
    EXPECT_EQ(r.energySpent, r.rolls);
    EXPECT_EQ(r.landPlain + r.landGold + r.landCash + r.landJackpot + r.laps, r.rolls);
    long tierRolls = 0;
    long long tierGold = 0, tierCash = 0;
    for (const auto& t : r.tiers) {
        tierRolls += t.rolls;
        tierGold += t.gold;
        tierCash += t.cash;
    }
    EXPECT_EQ(tierRolls, r.rolls);
    // Tiers are reached in order, the first at the start; the target is far away.
    EXPECT_EQ(r.tiers[0].reachedAtRoll, 0);
    EXPECT_EQ(r.tiers[0].reachedAtDay, 0);
    for (size_t t = 1; t < r.tiers.size(); ++t)
        EXPECT_EQ(r.tiers[t].reachedAtRoll >= 0, int(t) <= r.tierReached) << t;
    EXPECT_EQ(r.targetAtRoll, -1);
    EXPECT_EQ(tierGold, r.goldEarned);
    EXPECT_EQ(tierCash, r.cashEarned);
    // A new player: everything on the balance was earned in the run.
    EXPECT_EQ(r.goldEarned, r.finalGold);
    EXPECT_EQ(r.cashEarned, r.finalCash);
    EXPECT_GT(r.goldEarned, 0);
    // Every video asked for was shown or timed out; every shown one paid unless closed early.
    EXPECT_GT(r.videosAsked, 0);
    EXPECT_EQ(r.videosAsked, r.videosShown + r.videosFailed);
    EXPECT_EQ(r.videosPaid, r.videosShown - r.videosClosedEarly);
    EXPECT_GE(r.spins, r.landJackpot);
    EXPECT_LE(r.spinWinsGold + r.spinWinsCash, r.spins);
    EXPECT_GE(r.giftBoxes, r.laps + 1);  // the welcome box and one per lap at least
    EXPECT_LE(r.giftBoxesOpened, r.giftBoxes);
    EXPECT_EQ(r.energyBought % 10, 0);
    EXPECT_GE(r.signins, 1);
    EXPECT_EQ(r.errors, 0) << j["firstErrors"].dump();
    EXPECT_EQ(j["gold"]["perRoll"].get<double>(), double(r.goldEarned) / 30);

    const PlayerInfo saved = ReadSave();
    EXPECT_EQ(saved.gold, r.finalGold);
    EXPECT_EQ(saved.cash, r.finalCash);
    EXPECT_EQ(saved.totalWasteEnergy, r.rolls);
    EXPECT_EQ(saved.gameTimes, r.sessions);
    EXPECT_TRUE(saved.showExchange);
    EXPECT_EQ(saved.nextsigninDay, r.signins);
}

TEST_F(Autoplay, TheSameSeedPlaysTheSameRun) {
    auto strip = [](Json j) {
        for (const char* k : {"wallSeconds", "rollsPerSecond", "peakKb"})
            j.erase(k);
        return j;
    };
    const Json a = strip(Play("fill=0.5,watch=0.5,session=15"));
    std::filesystem::remove_all(dir);
    const Json b = strip(Play("fill=0.5,watch=0.5,session=15"));
    EXPECT_EQ(a, b);
}

TEST_F(Autoplay, PolicyTextIsCheckedKeyByKey) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (Case c : {Case{"fill=2", "fill must be from 0 to 1"},
                   Case{"watch=half", "watch=half is not a number"},
                   Case{"session=2.5", "session must be a whole number"},
                   Case{"speed=3", "unknown key \"speed\""}, Case{"fill", "is not key=value"}}) {
        std::string error;
        EXPECT_FALSE(AutoplayPolicy::Parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    auto p = AutoplayPolicy::Parse("watch=0.25,,session=0,unlock=1", &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->watch, 0.25);
    EXPECT_EQ(p->session, 0);
    EXPECT_TRUE(p->unlock);
    EXPECT_EQ(p->fill, 0.9);
    EXPECT_EQ(AutoplayPolicy::Parse(p->ToText(), &error)->ToText(), p->ToText());
}

TEST_F(Autoplay, TheCommandLinePrintsTheReportAndTheSpreadOfSeveralRuns) {
    int status = -1;
    std::string out = RunPawnroll("--headless --autoplay 12 --seed 3 --json", status);
    ASSERT_EQ(status, 0) << out;
    const Json one = Json::parse(out);
    EXPECT_EQ(one["rolls"], 12);
    EXPECT_EQ(one["seed"], 3);

    out = RunPawnroll("--headless --autoplay 12 --seed 3", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("autoplay: 12 rolls, seed 3"), std::string::npos) << out;

    out = RunPawnroll("--headless --autoplay 12 --policy fill=7", status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("fill must be from 0 to 1"), std::string::npos) << out;

    out = RunPawnroll("--headless --autoplay 8 --seed 20 --runs 3 --json", status);
    ASSERT_EQ(status, 0) << out;
    const Json many = Json::parse(out);
    ASSERT_EQ(many["runs"].size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(many["runs"][size_t(i)]["seed"], 20 + i);
    EXPECT_EQ(many["spread"]["rolls"]["min"], 8);
    EXPECT_EQ(many["spread"]["rolls"]["max"], 8);
    EXPECT_EQ(many["spread"]["rolls"]["runs"], 3);
    // The first run of --runs is the single run of its seed.
    const Json first = many["runs"][0];
    out = RunPawnroll("--headless --autoplay 8 --seed 20 --json", status);
    const Json alone = Json::parse(out);
    EXPECT_EQ(first["gold"], alone["gold"]);
    EXPECT_EQ(first["landings"], alone["landings"]);
}

}  // namespace
}  // namespace e2e
