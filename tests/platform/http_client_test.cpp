/*
 * Checks URL building by itself, then a polled HTTP client against a small server on the loopback
 * address. A request only registers a callback; the answer arrives during a later Poll, so the
 * fixture polls in a loop until a result appears or time runs out. An HTTP answer carries its
 * status and body with an empty error, while a transport failure carries status 0, no body and an
 * error text. Cancelling a request or destroying the client must silence its callback.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/desktop/http_client_curl.h"
#include "platform/http_client.h"
#include "tests/platform/loopback_http_server.h"

namespace {

using testsupport::HttpReply;
using testsupport::HttpSeen;
using testsupport::LoopbackHttpServer;

// Splits a query into its pairs, decoding nothing: the keys must come out as they were sent.
std::vector<std::string> QueryKeys(const std::string& url) {
    std::vector<std::string> keys;
    size_t q = url.find('?');
    if (q == std::string::npos) return keys;
    std::string query = url.substr(q + 1, url.find('#') - q - 1);
    size_t start = 0;
    // Using <= lets a trailing '&' produce an empty key, so a stray separator shows up in the
    // comparison.
    while (start <= query.size()) {
        size_t amp = query.find('&', start);
        std::string pair = query.substr(start, amp - start);
        // A pair without '=' is kept whole as a key. An unescaped value "a&b=c" would therefore
        // add the key "b" and fail the test.
        keys.push_back(pair.substr(0, pair.find('=')));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return keys;
}

TEST(BuildUrl, KeepsItsKeysWhateverTheValues) {
    const std::string base = "https://install-check.pawnroll.invalid/check";
    for (std::string id : {"abc", "a&b=c", "x#frag", "has spaces", "=&=&", "?ifa=1",
                           "\xc3\xa9t\xc3\xa9", "%26", "+plus+"}) {
        std::string url = plat::BuildUrl(base, {{"ifa", id}, {"app_name", "R208_pawn5"}});
        EXPECT_EQ(QueryKeys(url), (std::vector<std::string>{"ifa", "app_name"})) << url;
        EXPECT_EQ(url.find('#'), std::string::npos) << url;
        EXPECT_EQ(url.find(' '), std::string::npos) << url;
        // rfind with position 0 can only match at the start, which makes this a prefix test.
        EXPECT_EQ(url.rfind(base + "?ifa=", 0), 0u) << url;
    }
    EXPECT_EQ(plat::BuildUrl(base, {{"ifa", "a b&c"}, {"app_name", "R208_pawn5"}}),
              base + "?ifa=a%20b%26c&app_name=R208_pawn5");
    // Encoding works byte by byte, so the two UTF-8 bytes of one letter become two escapes, while
    // the characters ~-._ stay as they are.
    EXPECT_EQ(plat::PercentEncode("\xc3\xa9~-._"), "%C3%A9~-._");
}

TEST(BuildUrl, JoinsAnExistingQueryAndKeepsTheFragmentLast) {
    EXPECT_EQ(plat::BuildUrl("http://h/p?a=1", {{"b", "2"}}), "http://h/p?a=1&b=2");
    EXPECT_EQ(plat::BuildUrl("http://h/p#top", {{"b", "2"}}), "http://h/p?b=2#top");
    // With no parameters, not even a '?' is added.
    EXPECT_EQ(plat::BuildUrl("http://h/p", {}), "http://h/p");
}

// The default status of -1 differs from the 0 that marks a failed request.
struct Result {
    int status = -1;
    std::string body, error;
};

class CurlClient : public ::testing::Test {
  protected:
    // Polls like the game's frames do until the callback ran or the time is up.
    std::optional<Result> Fetch(const std::string& url, plat::HttpOptions options = Short()) {
        std::optional<Result> got;
        client.Get(url, options, [&](int s, const std::string& b, const std::string& e) {
            got = Result{s, b, e};
        });
        // Ten seconds is far above the 1.5 second total timeout of the default options, so a
        // client that keeps its timeout answers first.
        Frames(got, std::chrono::seconds(10));
        return got;
    }
    template <class T>
    void Frames(const std::optional<T>& until, std::chrono::steady_clock::duration limit) {
        // The steady clock keeps the limit right even if the system time is changed.
        auto end = std::chrono::steady_clock::now() + limit;
        while (!until && std::chrono::steady_clock::now() < end) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static plat::HttpOptions Short() {
        plat::HttpOptions o;
        o.connectTimeoutSeconds = 1;
        o.totalTimeoutSeconds = 1.5;
        o.maxBodyBytes = 64 * 1024;
        return o;
    }
    // GoogleTest builds a new fixture for each test, so no request carries over from one test to
    // another.
    plat::HttpClientCurl client;
};

TEST_F(CurlClient, AnswersCarryStatusAndBodyAndRedirectsAreNotFollowed) {
    LoopbackHttpServer server([](const HttpSeen& r) {
        // Matches by prefix because the target includes the query string.
        if (r.target.rfind("/one", 0) == 0) return HttpReply::Of(200, "1");
        if (r.target == "/fail") return HttpReply::Of(500, "oops");
        if (r.target == "/moved") {
            // A client that followed the redirect would report 200 and "1" from /one instead of
            // 302.
            HttpReply moved = HttpReply::Of(302);
            moved.headers = {{"Location", "/one"}};
            return moved;
        }
        return HttpReply::Of(404, "");
    });
    ASSERT_TRUE(server.Ok());
    struct Case {
        std::string path;
        int status;
        std::string body;
    };
    for (const Case& c : {Case{"/one?ifa=x&app_name=y", 200, "1"}, Case{"/fail", 500, "oops"},
                          Case{"/moved", 302, ""}}) {
        auto r = Fetch(server.Url(c.path));
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path;
        EXPECT_EQ(r->body, c.body) << c.path;
        EXPECT_EQ(r->error, "") << c.path;
    }
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 3u);  // the redirect's target was never asked for
    EXPECT_EQ(seen[0].target, "/one?ifa=x&app_name=y");
    EXPECT_EQ(seen[0].method, "GET");
    // Finished requests must leave the client's list, not just have their callbacks run.
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(CurlClient, FailuresCarryNoStatusAndNoBody) {
    LoopbackHttpServer server([](const HttpSeen& r) {
        if (r.target.rfind("/big", 0) == 0) {
            // 10 MiB is 160 times the 64 KiB cap set in Short.
            HttpReply big = HttpReply::Of(200, std::string(10 * 1024 * 1024, '1'));
            // Without a length header the client cannot refuse up front and has to count the bytes
            // as they arrive.
            big.omitLength = r.target == "/big-unannounced";
            return big;
        }
        return HttpReply::Never();
    });
    ASSERT_TRUE(server.Ok());
    // Announced by its length, and not: both are cut off at the cap.
    for (const char* path : {"/big", "/big-unannounced"}) {
        auto big = Fetch(server.Url(path));
        ASSERT_TRUE(big) << path;
        EXPECT_EQ(big->status, 0) << path;
        EXPECT_EQ(big->body, "") << path;
        // The message has to name the size limit, so a timeout or a dropped connection does not
        // pass for it.
        EXPECT_NE(big->error.find("larger than"), std::string::npos) << big->error;
    }

    auto start = std::chrono::steady_clock::now();
    auto silent = Fetch(server.Url("/silent"));
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->status, 0);
    EXPECT_EQ(silent->error, "timed out");
    // Four seconds leaves slack over the 1.5 second timeout, yet is well under the ten seconds
    // Fetch would wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));

    auto refused =
        Fetch("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());

    // Other schemes and malformed text are reported through the callback like any failure, so
    // callers need only one error path.
    for (const char* bad : {"ftp://127.0.0.1/x", "file:///etc/passwd", "not a url"}) {
        auto r = Fetch(bad);
        ASSERT_TRUE(r) << bad;
        EXPECT_EQ(r->status, 0) << bad;
        EXPECT_FALSE(r->error.empty()) << bad;
    }
}

TEST_F(CurlClient, CallbacksRunOnlyFromPollAndNeverAfterCancel) {
    LoopbackHttpServer server([](const HttpSeen&) { return HttpReply::Of(200, "ok"); });
    ASSERT_TRUE(server.Ok());
    int calls = 0;
    // Even a request refused at once answers from Poll, not inside Get.
    client.Get("ftp://127.0.0.1/", Short(),
               [&](int, const std::string&, const std::string&) { ++calls; });
    EXPECT_EQ(calls, 0);
    client.Poll();
    EXPECT_EQ(calls, 1);

    auto cancelled = client.Get(server.Url("/a"), Short(),
                                [&](int, const std::string&, const std::string&) { ++calls; });
    client.Cancel(cancelled);
    // Fetching another page keeps the same client polling, which gives the cancelled request a
    // chance to answer if it were still alive.
    auto r = Fetch(server.Url("/b"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "ok");
    for (int i = 0; i < 20; ++i)
        client.Poll();
    // The one call counted is the refused ftp request from the start of the test.
    EXPECT_EQ(calls, 1);
}

TEST_F(CurlClient, PostSendsItsBodyAndDestructionDropsPendingCallbacks) {
    LoopbackHttpServer server([](const HttpSeen& r) {
        if (r.target == "/hold") return HttpReply::Never();
        return HttpReply::Of(204, "");
    });
    ASSERT_TRUE(server.Ok());
    std::optional<Result> got;
    // Posts directly because Fetch only sends GET requests.
    client.Post(server.Url("/events"), "application/json", R"({"a":[1,2]})", Short(),
                [&](int s, const std::string& b, const std::string& e) {
                    got = Result{s, b, e};
                });
    Frames(got, std::chrono::seconds(10));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 204);
    // The count is asserted first because the next lines read element 0.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "POST");
    EXPECT_EQ(server.Requests()[0].body, R"({"a":[1,2]})");

    bool called = false;
    {
        // The inner scope destroys this client while called is still alive to be checked.
        plat::HttpClientCurl local;
        local.Get(server.Url("/hold"), Short(),
                  [&](int, const std::string&, const std::string&) { called = true; });
        // Ten rounds of 5 ms let the request get under way but stay far below the 1.5 second
        // timeout, so it should still be waiting when the client is destroyed.
        for (int i = 0; i < 10; ++i) {
            local.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_FALSE(called);
}

}  // namespace
