// The install-source check against a real HTTP server on the loopback interface.
#include <atomic>
#include <string>
#include <vector>

#include "tests/ads/tracking_fixture.h"
#include "tests/platform/loopback_http_server.h"

namespace trackingtest {
namespace {

using Outcome = AttributionLogger::CheckOutcome;
using testsupport::HttpReply;
using testsupport::HttpSeen;
using testsupport::LoopbackHttpServer;

// Outcomes are compared by name, so that a failed expectation prints words instead of numbers.
const char* Name(Outcome o) {
    return AttributionLogger::CheckOutcomeName(o);
}

// Undoes percent-encoding: "%26" is read as hex 26, which is 38, the character "&". A "%" without
// two characters after it is kept. A "+" stays a "+", so a space has to arrive as "%20" to match.
std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The query of a request target as (key, value) pairs, decoded, in order.
std::vector<std::pair<std::string, std::string>> Query(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t q = target.find('?');
    if (q == std::string::npos) return pairs;
    std::string rest = target.substr(q + 1);
    size_t at = 0;
    // The end position is still allowed, so a trailing "&" yields one more, empty pair: "a=1&"
    // gives ("a", "1") and ("", ""). A stray separator then shows in the comparison.
    while (at <= rest.size()) {
        size_t amp = rest.find('&', at);
        std::string part = rest.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
        size_t eq = part.find('=');
        // Decodes after the split, so an encoded "&" or "=" inside a value does not cut it. A part
        // without "=" becomes a key with an empty value.
        pairs.emplace_back(Decode(part.substr(0, eq)),
                           eq == std::string::npos ? "" : Decode(part.substr(eq + 1)));
        if (amp == std::string::npos) break;
        at = amp + 1;
    }
    return pairs;
}

class InstallCheckTest : public TrackingFixture {
  protected:
    void BootAgainst(const std::string& url, std::vector<std::string> extra = {}) {
        extra.push_back("install_check_url=" + url);
        Boot(extra);
    }
};

TEST_F(InstallCheckTest, OnlyAnExactOneUnlocksAndEverythingElseLeavesTheGameAlone) {
    struct Case {
        const char* what;
        std::function<HttpReply(const HttpSeen&)> reply;
        Outcome outcome;
    };
    // A yes is status 200 with the body "1" and nothing around it. Other complete answers are
    // Declined, the redirect included; an oversized body and a silent server are Failed, as they
    // leave no full answer to judge.
    const std::vector<Case> cases = {
        {"1", [](const HttpSeen&) { return HttpReply::Of(200, "1"); }, Outcome::Unlocked},
        {"0", [](const HttpSeen&) { return HttpReply::Of(200, "0"); }, Outcome::Declined},
        {"1 and a line break", [](const HttpSeen&) { return HttpReply::Of(200, "1\n"); },
         Outcome::Declined},
        {"a space and 1", [](const HttpSeen&) { return HttpReply::Of(200, " 1"); },
         Outcome::Declined},
        {"empty", [](const HttpSeen&) { return HttpReply::Of(200, ""); }, Outcome::Declined},
        {"status 500 with 1", [](const HttpSeen&) { return HttpReply::Of(500, "1"); },
         Outcome::Declined},
        {"a redirect to a yes",
         [](const HttpSeen& seen) {
             // The redirect's target would say yes, so following it would unlock the game and fail
             // the case.
             if (seen.target.rfind("/yes", 0) == 0) return HttpReply::Of(200, "1");
             HttpReply r = HttpReply::Of(302, "1");
             r.headers.emplace_back("Location", "/yes");
             return r;
         },
         Outcome::Declined},
        {"10 MB of ones",
         [](const HttpSeen&) { return HttpReply::Of(200, std::string(10 << 20, '1')); },
         Outcome::Failed},
        {"no answer", [](const HttpSeen&) { return HttpReply::Never(); }, Outcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server(c.reply);
        ASSERT_TRUE(server.Ok());
        // The short total time-out ends the case without an answer after 0.3 seconds.
        BootAgainst(server.Url("/check"), {"http_total_timeout_seconds=0.3"});
        AnswerAdId("3f2a9c1e-0000-4000-8000-00000000abcd");
        ASSERT_TRUE(CheckSettled());
        EXPECT_STREQ(Name(logger->checkOutcome()), Name(c.outcome));
        const bool unlocked = c.outcome == Outcome::Unlocked;
        EXPECT_EQ(ShowExchange(), unlocked);
        EXPECT_EQ(Count("TOKEN_packb"), unlocked ? 1 : 0);
        // One request, never retried, and the game goes on tracking as before.
        Frames(30);
        // For the redirect, a count of one also shows that "/yes" was not fetched.
        EXPECT_EQ(server.Requests().size(), 1u);
        gm->SendDiceEvent();
        ASSERT_FALSE(Events().empty());
        EXPECT_EQ(Events().back().name, "TOKEN_stage_end");
    }
}

TEST_F(InstallCheckTest, ARefusedConnectionChangesNothing) {
    // Nothing listens on this port, so the connection itself fails and no status or body comes
    // back.
    BootAgainst("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/check");
    AnswerAdId("id");
    ASSERT_TRUE(CheckSettled());
    EXPECT_STREQ(Name(logger->checkOutcome()), Name(Outcome::Failed));
    EXPECT_FALSE(ShowExchange());
    EXPECT_EQ(Count("TOKEN_packb"), 0);
}

TEST_F(InstallCheckTest, AYesThatArrivesAfterLoadingEndedChangesNothing) {
    // Declared before the server, so it outlives the handler that refers to it. It is atomic
    // because the handler waits on it while the test goes on running frames.
    std::atomic<bool> release{false};
    LoopbackHttpServer server([&](const HttpSeen&) {
        // Waits for at most about 5 seconds (500 times 10 ms), so a test that stops early does not
        // leave the handler waiting for good.
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return HttpReply::Of(200, "1");
    });
    BootAgainst(server.Url("/check"));
    AnswerAdId("id");
    // The request must have reached the server before loading ends; otherwise the test would not
    // cover an answer that is already on its way.
    ASSERT_TRUE(FramesWithin([&] { return !server.Requests().empty(); }));
    gm->loadEnd = true;
    release = true;
    ASSERT_TRUE(CheckSettled());
    // The answer is a full yes, yet it is reported as TooLate and not as Unlocked.
    EXPECT_STREQ(Name(logger->checkOutcome()), Name(Outcome::TooLate));
    EXPECT_FALSE(ShowExchange());
    EXPECT_EQ(Count("TOKEN_packb"), 0);
}

TEST_F(InstallCheckTest, TheQueryKeepsItsTwoKeysWhateverTheIdentifierHolds) {
    LoopbackHttpServer server([](const HttpSeen&) { return HttpReply::Of(200, "0"); });
    // Most of these hold a character with a meaning of its own in a URL. Sent as it is,
    // "a&app_name=evil" would add a second app_name, and "before#after" would lose its end.
    const std::vector<std::string> ids = {
        "plain-id", "a&app_name=evil", "k=v", "before#after", "with spaces", "100%", "?x=1",
    };
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        BootAgainst(server.Url("/check"), {"app_name=R208 pawn&5"});
        // The server is shared by all the identifiers, so each round counts from the requests made
        // so far.
        const size_t before = server.Requests().size();
        AnswerAdId(id);
        ASSERT_TRUE(CheckSettled());
        auto seen = server.Requests();
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back().method, "GET");
        EXPECT_EQ(seen.back().target.substr(0, seen.back().target.find('?')), "/check");
        using Pairs = std::vector<std::pair<std::string, std::string>>;
        // Compares the full list of pairs, so an extra key, a changed order or a cut value fails.
        // The app name has a space and an "&" to put it to the same test.
        EXPECT_EQ(Query(seen.back().target), (Pairs{{"ifa", id}, {"app_name", "R208 pawn&5"}}));
    }
}

// The server would answer yes, so a request sent without an identifier would show as an unlock as
// well as in the server's list.
TEST_F(InstallCheckTest, WithoutAnIdentifierTheCheckWaitsAndSendsNothing) {
    LoopbackHttpServer server([](const HttpSeen&) { return HttpReply::Of(200, "1"); });
    BootAgainst(server.Url("/check"));
    Frames(60);
    EXPECT_STREQ(Name(logger->checkOutcome()), Name(Outcome::WaitingForIfa));
    EXPECT_FALSE(logger->ifa.has_value());
    // An empty identifier is an answer, but not one to check with.
    AnswerAdId("");
    // The empty text is stored as the identifier, so having a value is not enough to start the
    // check.
    ASSERT_TRUE(logger->ifa.has_value());
    Frames(120);
    EXPECT_STREQ(Name(logger->checkOutcome()), Name(Outcome::WaitingForIfa));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(ShowExchange());
}

TEST_F(InstallCheckTest, AttributionAndCheckBothUnlockingSendTwoExchangeEvents) {
    LoopbackHttpServer server([](const HttpSeen&) { return HttpReply::Of(200, "1"); });
    BootAgainst(server.Url("/check"));
    // This unlocks first. The check's yes then comes to a game that is already unlocked and still
    // sends its own event, which makes two.
    Attribution("Some Network");
    AnswerAdId("id");
    ASSERT_TRUE(CheckSettled());
    EXPECT_STREQ(Name(logger->checkOutcome()), Name(Outcome::Unlocked));
    EXPECT_TRUE(ShowExchange());
    EXPECT_EQ(Count("TOKEN_packb"), 2);
}

}  // namespace
}  // namespace trackingtest
