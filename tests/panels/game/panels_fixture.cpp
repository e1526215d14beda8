/*
 * Runs the whole game headless for the panel tests and lets them act as its player. SetUp starts a
 * runner in a temporary directory and puts a driver on top of it; taps, frame steps and state
 * reads then go through that driver, while object lookups go straight to the scene. Log lines and
 * ad calls that come back in replies are gathered in members, so a later check can still see them.
 */
#include "tests/panels/game/panels_fixture.h"

#include <algorithm>

#include "ads/ads.h"
#include "app/backend_headless.h"
#include "app/driver/ads.h"
#include "app/driver/hooks.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "fx/audio_manager.h"
#include "panels/panel_base.h"
#include "panels/panel_manager.h"
#include "shared/panel_type.h"
#include "tests/support/driver_hands.h"
#include "tests/support/headless_runner.h"

namespace panelstest {

namespace {
const std::string kPanelRoot = "Canvas/panelRoot/";
}  // namespace

void PanelsFixture::SetUp() {
    eng::Log::Reset();
    eng::Log::SetEcho(false);
    eng::Resources::Clear();
    tmp_ = std::make_unique<testsupport::TempDir>();
    dir = tmp_->Path() / "game";
    runner = testsupport::StartHeadless(testsupport::HeadlessOptions(dir, "2026-03-10T12:00:00"));
    ASSERT_TRUE(runner);
    driver = std::make_unique<app::Driver>(*runner);
    app::AddGameDriverHooks(*driver, *runner);
    // The leading :: is needed: inside this class the bare name would find the member AdsCommand
    // instead.
    driver->AddCommand("ads", [this](const Json& req, Json& out) {
        return ::AdsCommand(runner->ScriptedAds(), req, out);
    });
    driver->AddState("ads", [] { return ::AdsState(); });
}

void PanelsFixture::TearDown() {
    // The driver was built on the runner and its ads command uses it, so it goes first; the
    // directory the runner was started in goes last.
    driver.reset();
    runner.reset();
    eng::Resources::Clear();
    tmp_.reset();
}

void PanelsFixture::StepFrame() {
    driver->AdvanceFrames(1);
}

int PanelsFixture::RunLoading() {
    // A first run takes roughly 350 frames, so 600 leaves room and still ends a stuck load.
    return FramesUntil([] { return GameManager::Instance->loadEnd; }, 600);
}

void PanelsFixture::StartPlaying() {
    // A failed ASSERT leaves only this function; a test calling it directly carries on.
    ASSERT_GT(RunLoading(), 0);
    ASSERT_EQ(Stack(), (std::vector<std::string>{"Game", "Reward"}));
    Tap("Panel_Reward/bounusNoticeCG/btn_adOpen");
    Tap("Panel_Reward/rewardCG/btn_get");
    ASSERT_EQ(Stack(), std::vector<std::string>{"Game"});
    ASSERT_TRUE(gm().canRollDice);
}

eng::GameObject* PanelsFixture::Find(const std::string& path) const {
    eng::Scene& scene = runner->scene();
    // "Canvas" is found as given, while "Panel_Game/btn_Roll" is retried as
    // "Canvas/panelRoot/Panel_Game/btn_Roll".
    if (eng::GameObject* go = scene.Find(path)) return go;
    return scene.Find(kPanelRoot + path);
}

std::string PanelsFixture::TapRefused(const std::string& path) {
    return testsupport::TapRefused(*driver, path);
}

void PanelsFixture::Tap(const std::string& path) {
    testsupport::Tap(*driver, path);
}

std::string PanelsFixture::TextAt(const std::string& path) const {
    auto* t = Get<eng::Text>(path);
    return t ? t->text : "<no text at " + path + ">";
}

std::vector<std::string> PanelsFixture::Stack() {
    return testsupport::Stack(*driver, log_);
}

Json PanelsFixture::State() {
    Json state = Json::parse(driver->Handle(R"({"cmd":"state"})"));
    for (const auto& line : state["log"])
        log_.push_back(line.get<std::string>());
    return state;
}

void PanelsFixture::OfferReward(RewardType type, int32_t num, float mutiple) {
    gm().nextRewardType = type;
    gm().nextRewardNum = num;
    gm().nextRewardMutiple = mutiple;
    gm().canRollDice = false;
    PanelManager::Instance->ShowPanel(PanelType::Reward);
}

Json PanelsFixture::AdsCommand(const std::string& fields) {
    // `fields` needs at least one JSON member, such as "play":"x", because the comma before it is
    // already written.
    Json r = Json::parse(driver->Handle(R"({"cmd":"ads",)" + fields + "}"));
    EXPECT_TRUE(r["ok"].get<bool>()) << fields << " -> " << r.dump();
    if (r.contains("calls"))
        for (const auto& c : r["calls"])
            calls_.push_back(c.get<std::string>());
    return r;
}

void PanelsFixture::Play(std::initializer_list<const char*> outcomes) {
    for (const char* o : outcomes) {
        AdsCommand(std::string(R"("play":")") + o + "\"");
        Frames(1);
    }
}

Json PanelsFixture::AdsState() {
    return State()["ads"];
}

int PanelsFixture::CountCalls(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls_)
        n += c == call;
    // Calls already returned by AdsCommand are in calls_; this adds those the scripted ads still
    // hold.
    for (const auto& c : runner->ScriptedAds()->Calls())
        n += c == call;
    return n;
}

int PanelsFixture::SoundPlays(const std::string& clip) const {
    auto* headless = dynamic_cast<app::BackendHeadless*>(&runner->backend());
    if (!headless) return -1;
    const auto& h = headless->Mixer().History();
    return int(std::count_if(h.begin(), h.end(), [&](const std::string& file) {
        // The slash and dot make the match exact: "Win" counts "/Win.ogg" but not "/BigWin.ogg".
        return file.find("/" + clip + ".") != std::string::npos;
    }));
}

bool PanelsFixture::SoundPlayed(const std::string& clip) const {
    // Sees only sources still playing now, whereas SoundPlays also counts finished ones.
    for (eng::AudioSource* s : AudioManager::Instance->allAudio)
        if (s->isPlaying() && s->clip && s->clip->name == clip) return true;
    return false;
}

}  // namespace panelstest
