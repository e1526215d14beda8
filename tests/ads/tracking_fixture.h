/*
 * Boots the game on a wiped directory and lets a test feed in attribution, advertising identifier
 * and deep links, then read back what was tracked. Boot must come before the other helpers, since
 * it fills the runner, gm and logger they dereference. Answers go in through the runner's scripted
 * doubles, and the helpers that deliver them run a frame afterwards. Results come back through
 * Events, which converts the driver's JSON view of the tracked events into plain structs.
 */
#pragma once
// The headless app on the real main scene with the tracking objects: scripted attribution
// and advertising identifier, the real HTTP client, the deep-link plug-in with the links given.
// The panels are stand-ins, so the loading screen never ends by itself: the tests end it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ads/attribution_logger.h"
#include "app/backend_headless.h"
#include "app/driver/tracking.h"
#include "app/game_runner.h"
#include "content/ads_object.h"
#include "content/content.h"
#include "content/core_resources.h"
#include "content/tracking_objects.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "panels/panel_base.h"
#include "platform/desktop/deep_link_plugin.h"
#include "platform/doubles/ad_id_scripted.h"
#include "platform/doubles/attribution_sdk_scripted.h"
#include "tests/support/game_fixture.h"
#include "tests/support/headless_runner.h"
#include "tests/support/stand_in_panels.h"
#include "tests/support/temp_dir.h"

namespace trackingtest {

// Parameters keep the order they were reported in, so tests can check them by index, and equality
// compares that order too.
struct Event {
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;
    bool operator==(const Event&) const = default;
};

// GoogleTest finds this operator through the namespace of Event and uses it in failure messages.
// An event x with a=1 and b=2 prints as x(a=1;b=2;).
inline std::ostream& operator<<(std::ostream& os, const Event& e) {
    os << e.name << "(";
    for (const auto& [k, v] : e.params)
        os << k << "=" << v << ";";
    return os << ")";
}

class TrackingFixture : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        eng::Log::Reset();
        eng::Log::SetEcho(false);
    }
    // The runner goes first, while the resources its scene uses are still loaded. Resources and
    // log are static state that would otherwise carry over into the next test.
    void TearDown() override {
        runner.reset();
        eng::Resources::Clear();
        eng::Log::Reset();
    }

    // A fresh install started with these --set assignments and deep links. With `realPanels`
    // the game's own content runs, the loading screen included.
    void Boot(std::vector<std::string> sets = {}, std::vector<std::string> uris = {},
              bool realPanels = false) {
        // A test may call Boot again: the old runner is gone before its directory is deleted, so
        // it cannot write into the new install.
        runner.reset();
        eng::Resources::Clear();
        std::filesystem::remove_all(dir_);
        app::AppOptions o = testsupport::HeadlessOptions(dir_, "2026-12-22T10:00:00");
        o.sets = std::move(sets);
        o.uris = std::move(uris);
        // The lambda decides what content is registered before the main scene is built from it.
        runner = testsupport::StartHeadless(o, [realPanels](eng::Scene& s) {
            if (realPanels) {
                content::RegisterAll(content::ResourceDir());
            } else {
                content::RegisterCore();
                testsupport::RegisterStandInPanels();
            }
            content::BuildMainScene(s);
            // The objects are added only where the built scene lacks them, which avoids a second
            // Ads or AttributionLogger.
            if (realPanels && !s.Find("Ads")) content::AddAdsObject(s);
            if (!s.Find("AttributionLogger")) content::AddTrackingObjects(s);
            return GameManager::Instance && GameManager::Instance->Ready();
        });
        // The ASSERT macros return from the function they stand in, which is why Boot returns
        // void.
        ASSERT_TRUE(runner);
        gm = GameManager::Instance;
        logger = AttributionLogger::Instance;
        ASSERT_NE(logger, nullptr);
        Frames(1);
    }

    void StepFrame() override { runner->Frame(); }
    // Frames until `done` holds, for at most `seconds` of real time (HTTP runs in real time).
    bool FramesWithin(const std::function<bool()>& done, double seconds = 10) {
        // The steady clock is not affected by changes to the system time, so the limit holds in
        // real seconds.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline, so one that already holds returns true
        // without running a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            runner->Frame();
            // The pause gives the HTTP work real time to proceed instead of spinning through
            // thousands of frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool CheckSettled(double seconds = 10) {
        return FramesWithin(
            [this] {
                // Any outcome other than these two counts as settled. True therefore says that the
                // check is no longer pending, not how it ended.
                auto o = logger->checkOutcome();
                return o != AttributionLogger::CheckOutcome::WaitingForIfa &&
                       o != AttributionLogger::CheckOutcome::InFlight;
            },
            seconds);
    }

    void AnswerAdId(const std::string& id) {
        runner->ScriptedAdId()->Answer({id, true, ""});
        Frames(1);
    }
    void Attribution(std::optional<std::string> network) {
        runner->ScriptedAttribution()->DeliverAttribution(std::move(network));
        Frames(1);
    }

    // The events as the driver reads them.
    std::vector<Event> Events() const {
        // A null name becomes "?" so that such an event still shows up in the list. Each parameter
        // arrives as a two-element array of key and value, and both must be strings, or get
        // throws.
        std::vector<Event> out;
        for (const auto& e : TrackedEventsState(*runner->ScriptedAttribution())) {
            Event ev;
            ev.name = e["name"].is_null() ? "?" : e["name"].get<std::string>();
            for (const auto& p : e["params"])
                ev.params.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
            out.push_back(ev);
        }
        return out;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const Event& e : Events())
            n += e.name == name;
        return n;
    }
    bool ShowExchange() const { return gm->GetShowExchange(); }

    std::unique_ptr<app::GameRunner> runner;
    // Both pointers are borrowed, null until Boot, and set anew by each Boot, so a copy taken
    // before a second Boot must not be used after it.
    GameManager* gm = nullptr;
    AttributionLogger* logger = nullptr;

  private:
    // Members are initialized in declaration order, so tmp_ has to stand before dir_, which reads
    // its path. On destruction tmp_ would go before the runner, declared earlier, which is one
    // more reason for TearDown to reset the runner itself.
    testsupport::TempDir tmp_;
    std::filesystem::path dir_ = tmp_.Path() / "game";
};

}  // namespace trackingtest
