#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/attribution_sdk_desktop.h"
#include "platform/attribution_sdk_scripted.h"
#include "platform/clock.h"
#include "platform/http_client_scripted.h"
#include "tests/platform/temp_dir.h"

namespace {

using nlohmann::json;

std::vector<std::string> Lines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

plat::AttributionEvent Roll() {
    plat::AttributionEvent e("se6t1w");
    e.AddCallbackParameter("value", "25");
    e.AddCallbackParameter("new_value", "-3");
    e.AddCallbackParameter("stage_id", "7");
    e.AddCallbackParameter("id", "7");
    return e;
}

plat::AttributionConfig Config(std::vector<plat::Attribution>* answers) {
    plat::AttributionConfig c("pr5k2m8q1x7d", plat::AttributionEnvironment::Production);
    c.sendInBackground = true;
    c.attributionChanged = [answers](const plat::Attribution& a) { answers->push_back(a); };
    return c;
}

class DesktopAttribution : public ::testing::Test {
  protected:
    plat::AttributionDesktopOptions Options(const std::string& collector = "") {
        plat::AttributionDesktopOptions o;
        o.dataDir = dir.Path();
        o.collectorUrl = collector;
        o.network = "Organic";
        o.http = &http;
        o.clock = &clock;
        o.now = [this] { return now; };
        o.warn = [this](const std::string& w) { warnings.push_back(w); };
        return o;
    }
    testsupport::TempDir dir;
    plat::LocalClockFake clock{*plat::DateTime::Parse("2024-03-05T14:07:09")};
    plat::HttpClientScripted http;
    double now = 100;
    std::vector<std::string> warnings;
    std::vector<plat::Attribution> answers;
};

TEST_F(DesktopAttribution, EventsAreLoggedInOrderWithoutTheAppToken) {
    plat::AttributionSdkDesktop sdk(Options());
    sdk.Start(Config(&answers));
    sdk.TrackEvent(plat::AttributionEvent("op7x2k"));
    clock.Advance(1.5);
    sdk.TrackEvent(Roll());
    auto lines = Lines(sdk.EventLogPath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        json::parse(lines[0]),
        json::parse(R"({"token":"op7x2k","params":[],"time":"2024-03-05T14:07:09.0000000"})"));
    json roll = json::parse(lines[1]);
    EXPECT_EQ(roll["token"], "se6t1w");
    EXPECT_EQ(roll["params"],
              json::parse(R"([["value","25"],["new_value","-3"],["stage_id","7"],["id","7"]])"));
    EXPECT_EQ(roll["time"], "2024-03-05T14:07:10.5000000");
    for (const auto& line : lines)
        EXPECT_EQ(line.find("pr5k2m8q1x7d"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(sdk.QueuePath()));  // no collector, no queue
    EXPECT_TRUE(http.History().empty());
}

TEST_F(DesktopAttribution, TheAnswerComesOnTheNextPollOnly) {
    for (std::optional<std::string> network :
         {std::optional<std::string>("Organic"), std::optional<std::string>("promo"),
          std::optional<std::string>()}) {
        auto o = Options();
        o.network = network;
        plat::AttributionSdkDesktop sdk(o);
        answers.clear();
        sdk.Start(Config(&answers));
        EXPECT_TRUE(answers.empty());
        sdk.Poll();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].network, network);
        sdk.Poll();
        EXPECT_EQ(answers.size(), 1u);
    }
}

TEST_F(DesktopAttribution, TheCollectorGetsEveryEventInOrderWithRetries) {
    const std::string collector = "http://127.0.0.1:9/events";
    {
        plat::AttributionSdkDesktop sdk(Options(collector));
        sdk.TrackEvent(plat::AttributionEvent("op7x2k"));
        sdk.Poll();
        EXPECT_TRUE(http.History().empty());  // nothing leaves before Start gives the token
        sdk.Start(Config(&answers));
        sdk.TrackEvent(Roll());
        sdk.Poll();
        ASSERT_EQ(http.Waiting().size(), 1u);
        auto sent = http.Waiting()[0];
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.url, collector);
        json body = json::parse(sent.body);
        EXPECT_EQ(body["token"], "op7x2k");
        EXPECT_EQ(body["app_token"], "pr5k2m8q1x7d");
        EXPECT_EQ(body["environment"], "production");

        // Failures wait 1 s, then 2 s, before the next try.
        struct Step {
            double at;
            size_t requests;  // made so far, after this frame's Poll
            int status;       // the answer then given (0 with no error: none)
            std::string error;
        };
        for (const Step& s :
             {Step{100, 1, 503, ""}, Step{100.9, 1, 0, ""}, Step{101, 2, 0, "timed out"},
              Step{102.9, 2, 0, ""}, Step{103, 3, 200, ""}}) {
            now = s.at;
            sdk.Poll();
            EXPECT_EQ(http.History().size(), s.requests) << s.at;
            if (s.status || !s.error.empty()) {
                ASSERT_TRUE(http.Answer(s.status, "", s.error));
            }
            http.Poll();
        }
        EXPECT_EQ(json::parse(http.History()[2].body)["token"], "op7x2k");
        sdk.Poll();  // the second event goes out at once after a success
        ASSERT_EQ(http.History().size(), 4u);
        EXPECT_EQ(json::parse(http.History()[3].body)["token"], "se6t1w");
        EXPECT_EQ(sdk.QueuedForCollector(), 1u);
        // Destroyed while it is in flight: it stays in the queue file.
    }
    plat::HttpClientScripted later;
    auto o = Options(collector);
    o.http = &later;
    plat::AttributionSdkDesktop sdk(o);
    EXPECT_EQ(sdk.QueuedForCollector(), 1u);
    sdk.Start(Config(&answers));
    sdk.Poll();
    ASSERT_EQ(later.Waiting().size(), 1u);
    EXPECT_EQ(json::parse(later.Waiting()[0].body)["token"], "se6t1w");
    later.Answer(400, "");  // refused for good: dropped, the next one goes on
    later.Poll();
    sdk.Poll();
    EXPECT_EQ(sdk.QueuedForCollector(), 0u);
    EXPECT_EQ(Lines(sdk.QueuePath()).size(), 0u);
    ASSERT_FALSE(warnings.empty());
    for (const auto& w : warnings)
        EXPECT_EQ(w.find("pr5k2m8q1x7d"), std::string::npos) << w;
    EXPECT_EQ(Lines(sdk.EventLogPath()).size(), 2u);
}

TEST(ScriptedAttribution, RecordsAndAnswersWhenTold) {
    plat::AttributionSdkScripted sdk;
    std::vector<plat::Attribution> answers;
    sdk.DeliverAttribution("early");
    sdk.Poll();  // not started: the answer waits
    EXPECT_TRUE(answers.empty());
    sdk.Start(Config(&answers));
    EXPECT_TRUE(answers.empty());
    sdk.TrackEvent(Roll());
    sdk.DeliverAttribution(std::nullopt);
    sdk.Poll();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].network, "early");
    EXPECT_EQ(answers[1].network, std::nullopt);
    ASSERT_EQ(sdk.Events().size(), 1u);
    EXPECT_EQ(sdk.Events()[0].callbackParameters[1],
              (std::pair<std::string, std::string>{"new_value", "-3"}));
    EXPECT_EQ(sdk.Config()->environment, plat::AttributionEnvironment::Production);
    EXPECT_TRUE(sdk.Config()->sendInBackground);
}

}  // namespace
