// The driver's tracking commands, wired as the app wires them, over a driven session.
#include <memory>
#include <string>

#include "app/driver/driver.h"
#include "tests/ads/tracking_fixture.h"

namespace trackingtest {
namespace {

using Json = app::Driver::Json;

// Puts a driver over the fixture's runner, so a test can steer the session by JSON requests.
// Drive() dereferences the runner, so Boot() has to come first.
class DriverCommandsTest : public TrackingFixture {
  protected:
    void Drive() {
        driver = std::make_unique<app::Driver>(*runner);
        // The commands capture this raw pointer and ask it for the service at each request, so
        // they must not be used once the runner is gone.
        app::GameRunner* r = runner.get();
        driver->AddCommand("attribution", [r](const Json& req, Json& out) {
            return AttributionCommand(r->ScriptedAttribution(), req, out);
        });
        driver->AddCommand("adid", [r](const Json& req, Json& out) {
            return AdIdCommand(r->ScriptedAdId(), req, out);
        });
        driver->AddCommand("deeplink", [r](const Json& req, Json& out) {
            return DeepLinkCommand(r->DeepLinks(), req, out);
        });
        driver->AddCommand("events", [r](const Json& req, Json& out) {
            return EventsCommand(r->ScriptedAttribution(), req, out);
        });
    }
    // Passes through JSON text both ways, so a test covers the driver's parsing and its printed
    // answer too.
    Json Ask(const Json& request) { return Json::parse(driver->Handle(request.dump())); }
    void TearDown() override {
        // The commands point into the runner, so the driver goes before the base class tears down.
        driver.reset();
        TrackingFixture::TearDown();
    }
    std::unique_ptr<app::Driver> driver;
};

TEST_F(DriverCommandsTest, ASessionPlaysEachOutsideService) {
    Boot();
    Drive();
    Json r = Ask({{"cmd", "events"}});
    ASSERT_TRUE(r["ok"]) << r.dump();
    // Booting alone has tracked the start, before any frame has run, so the later counts begin at
    // one.
    EXPECT_EQ(r["events"].dump(), R"([{"name":"TOKEN_open","token":"op7x2k","params":[]}])");
    EXPECT_EQ(r["logger"]["ifa"], nullptr);
    EXPECT_EQ(r["logger"]["check"], "waiting_for_ifa");
    EXPECT_EQ(r["logger"]["sdkStarted"], true);
    EXPECT_EQ(r["logger"]["production"], true);
    EXPECT_FALSE(r["logger"].contains("appToken"));

    // An empty id still counts as an answer: the logger's "ifa" goes from null here to "" after
    // the next frame.
    r = Ask({{"cmd", "adid"}, {"id", ""}, {"trackingEnabled", false}});
    ASSERT_TRUE(r["ok"]) << r.dump();
    EXPECT_EQ(r["waiting"], 1);
    r = Ask({{"cmd", "attribution"}, {"network", nullptr}});
    ASSERT_TRUE(r["ok"]) << r.dump();
    r = Ask({{"cmd", "deeplink"}, {"uri", "pawnroll://a?b=c"}});
    ASSERT_TRUE(r["ok"]) << r.dump();
    EXPECT_EQ(r["receiver"], "DeepLink");
    Frames(1);

    r = Ask({{"cmd", "events"}});
    EXPECT_EQ(r["logger"]["ifa"], "");
    // Three events: the start, the link and the unlock that the link brings. The null network has
    // added none.
    ASSERT_EQ(r["events"].size(), 3u);
    EXPECT_EQ(r["events"][1]["name"], "TOKEN_deeplink");
    EXPECT_EQ(r["events"][1]["params"][0].dump(), R"(["link","pawnroll://a?b=c"])");
    EXPECT_EQ(r["events"][2]["name"], "TOKEN_packb");
    // A named network does count and brings the total from three to four.
    r = Ask({{"cmd", "attribution"}, {"network", "Paid"}});
    Frames(1);
    EXPECT_EQ(Ask({{"cmd", "events"}})["events"].size(), 4u);
}

TEST_F(DriverCommandsTest, BadRequestsSayWhatIsWrong) {
    Boot();
    Drive();
    // Each request lacks a field or gives it the wrong type, and the error must quote that field's
    // name.
    const std::pair<Json, const char*> cases[] = {
        {{{"cmd", "attribution"}}, "\"network\""},
        {{{"cmd", "attribution"}, {"network", 3}}, "\"network\""},
        {{{"cmd", "adid"}}, "\"id\""},
        {{{"cmd", "adid"}, {"id", "x"}, {"trackingEnabled", "yes"}}, "\"trackingEnabled\""},
        {{{"cmd", "adid"}, {"id", "x"}, {"error", 1}}, "\"error\""},
        {{{"cmd", "deeplink"}}, "\"uri\""},
    };
    for (const auto& [request, names] : cases) {
        SCOPED_TRACE(request.dump());
        Json r = Ask(request);
        EXPECT_FALSE(r["ok"]);
        EXPECT_NE(r["error"].get<std::string>().find(names), std::string::npos) << r.dump();
    }
    // A refused request must leave no trace: the identifier request from start-up is still waiting
    // and no link is queued.
    EXPECT_EQ(runner->ScriptedAdId()->Waiting(), 1u);
    EXPECT_EQ(runner->DeepLinks()->PendingCount(), 0u);
}

}  // namespace
}  // namespace trackingtest
