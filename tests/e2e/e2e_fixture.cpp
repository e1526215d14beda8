/*
 * Runs one headless game per test on a temporary folder and plays it through the driver's JSON
 * commands. Start builds the runner and then the driver on top of it, and nearly every other call
 * needs both; Quit drops them but keeps the folder, so a second Start continues from the same
 * save. Requests go out as JSON text and come back parsed. Log lines from `state` answers and from
 * the autoplayer gather in log_, which outlives a Quit and which Errors filters.
 */
#include "tests/e2e/e2e_fixture.h"

#include "app/backend_headless.h"
#include "app/driver/hooks.h"
#include "core/save_file.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/clock.h"
#include "tests/support/driver_hands.h"
#include "tests/support/headless_runner.h"

namespace e2e {

void E2eFixture::SetUp() {
    eng::Log::Reset();
    eng::Log::SetEcho(false);
    tmp_ = std::make_unique<testsupport::TempDir>();
    dir = tmp_->Path();
}

void E2eFixture::TearDown() {
    // The player holds references to the driver and the runner, and the driver to the runner, so
    // they go in reverse order of creation. The folder goes last, once nothing is playing on it.
    player_.reset();
    driver.reset();
    runner.reset();
    eng::Resources::Clear();
    tmp_.reset();
}

void E2eFixture::Start(const Launch& launch) {
    ASSERT_FALSE(runner) << "the app is already running";
    app::AppOptions o = testsupport::HeadlessOptions(dir, launch.clock);
    o.seed = launch.seed;
    o.seedGiven = true;
    o.sets = launch.sets;
    o.record = launch.record;
    eng::Resources::Clear();
    runner = testsupport::StartHeadless(o);
    ASSERT_TRUE(runner);
    driver = std::make_unique<app::Driver>(*runner);
    app::AddGameDriverHooks(*driver, *runner);
}

void E2eFixture::FinishLoading() {
    Until([this] { return gm().loadEnd; }, 900, "the end of the loading screen");
}

void E2eFixture::Quit() {
    ASSERT_TRUE(runner);
    // Called for its side effect: it moves the pending log lines into log_ while the driver and
    // player that hold them still exist.
    Errors();
    EXPECT_EQ(driver->Handle(R"({"cmd":"quit"})"), R"({"ok":true})");
    player_.reset();
    playerLogSeen_ = 0;
    driver.reset();
    runner.reset();
    eng::Resources::Clear();
}

void E2eFixture::WriteSave(const PlayerInfo& record) {
    ASSERT_EQ(SaveFile::SaveAtomic(dir / "data", record), std::nullopt);
}

PlayerInfo E2eFixture::ReadSave() {
    SaveFile::Loaded loaded = SaveFile::Load(dir / "data", PlayerInfo{}, plat::DateTime{});
    EXPECT_EQ(loaded.outcome, SaveFile::Outcome::Record) << loaded.reason;
    return loaded.record;
}

PlayerInfo E2eFixture::Veteran(const std::string& now,
                               const std::vector<std::pair<int, Kind>>& tiles) {
    const plat::DateTime t = *plat::DateTime::Parse(now);
    PlayerInfo p = PlayerInfo::NewRecord(t, 1000);
    p.firstLogin = false;
    p.gameTimes = 3;
    p.lastSigninDate = t;
    p.nextsigninDay = 1;
    p.lastRevertEnergyDate = t;
    for (auto [tile, kind] : tiles)
        p.brickReward[size_t(tile)] = kind;
    return p;
}

Json E2eFixture::AskRaw(const Json& request) {
    return Json::parse(driver->Handle(request.dump()));
}

Json E2eFixture::Ask(const Json& request) {
    Json r = AskRaw(request);
    EXPECT_TRUE(r["ok"].get<bool>()) << request.dump() << " -> " << r.dump();
    return r;
}

Json E2eFixture::State() {
    Json s = Ask({{"cmd", "state"}});
    KeepLog(s);
    return s;
}

// Appends without looking for duplicates, so it relies on an answer carrying just the lines not
// yet handed out.
void E2eFixture::KeepLog(const Json& state) {
    if (state.contains("log"))
        for (const auto& line : state["log"])
            log_.push_back(line.get<std::string>());
}

Json E2eFixture::Find(const std::string& path) {
    Json r = AskRaw({{"cmd", "find"}, {"path", testsupport::ScenePath(path)}});
    if (!r["ok"].get<bool>()) {
        ADD_FAILURE() << "find " << path << ": " << r["error"];
        // The test has already failed here; the inert object has the fields that Text, Sprite,
        // Tappable and Active read, so they return a value instead of throwing.
        return Json{{"text", ""}, {"sprite", ""}, {"tappable", false}, {"active", false}};
    }
    return r["object"];
}

std::string E2eFixture::TapRefused(const std::string& path) {
    return testsupport::TapRefused(*driver, path);
}

void E2eFixture::Tap(const std::string& path) {
    testsupport::Tap(*driver, path);
}

Strings E2eFixture::Stack() {
    return testsupport::Stack(*driver, log_);
}

void E2eFixture::PlayAd(const char* outcome) {
    Ask({{"cmd", "ads"}, {"play", outcome}});
    Frames(1);
}

void E2eFixture::SetAds(bool rewarded, bool interstitial) {
    Ask({{"cmd", "ads"}, {"rewarded", rewarded}, {"interstitial", interstitial}});
}

Strings E2eFixture::AdCalls() {
    return Ask({{"cmd", "ads"}})["calls"].get<Strings>();
}

Json E2eFixture::Events() {
    return Ask({{"cmd", "events"}})["events"];
}

void E2eFixture::StepFrame() {
    driver->AdvanceFrames(1);
}

void E2eFixture::Wait(double realSeconds) {
    Ask({{"cmd", "wait"}, {"seconds", realSeconds}});
}

void E2eFixture::Until(const std::function<bool()>& done, long limit, const std::string& what) {
    if (FramesUntil(done, static_cast<int>(limit)) >= 0) return;
    ADD_FAILURE() << "no " << what << " after " << limit << " frames; panels " << Json(Stack());
}

// Built on first use, so Start must have run. Quit discards the player, and the next call binds a
// new one to the new runner and driver.
app::Autoplayer& E2eFixture::Player() {
    if (!player_) {
        app::AutoplayPolicy decline;
        decline.watch = 0;
        decline.signin = 0;
        decline.buy = 0;
        decline.fill = 1;
        decline.ifill = 1;
        player_ = std::make_unique<app::Autoplayer>(*runner, *driver, decline, 1, report);
        playerLogSeen_ = 0;
    }
    return *player_;
}

void E2eFixture::Settle() {
    EXPECT_TRUE(Player().Settle()) << Player().Why();
}

// Settling comes before the roll, so the panel of a matching landing is still open on return. A
// landing that was a lap does not count, even on the right kind. The number alone does not show
// success: 40 of 40 may be a hit on the last roll or no hit, which also fails the test.
int E2eFixture::RollUntilLanding(Kind kind, int maxRolls) {
    for (int rolls = 1; rolls <= maxRolls; ++rolls) {
        Settle();
        if (!Player().RollOnce()) {
            ADD_FAILURE() << Player().Why();
            return rolls;
        }
        if (Player().LastLandingKind() == kind && !Player().LastLandingWasLap()) return rolls;
    }
    ADD_FAILURE() << "no landing on kind " << kind << " in " << maxRolls << " rolls";
    return maxRolls;
}

Strings E2eFixture::Errors() {
    if (driver) KeepLog(Ask({{"cmd", "state"}}));
    if (player_) {
        const Strings& lines = player_->LogLines();
        for (size_t i = playerLogSeen_; i < lines.size(); ++i)
            log_.push_back(lines[i]);
        playerLogSeen_ = lines.size();
    }
    return testsupport::ErrorLines(log_);
}

plat::DateTime E2eFixture::Now() {
    return runner->FakeClock()->Now();
}

}  // namespace e2e
