#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <thread>

#include "platform/desktop/attribution_sdk_desktop.h"
#include "platform/desktop/event_store.h"
#include "platform/desktop/http_client_curl.h"
#include "platform/doubles/attribution_sdk_scripted.h"
#include "platform/doubles/http_client_scripted.h"
#include "platform/doubles/local_clock_fake.h"
#include "tests/platform/loopback_http_server.h"
#include "tests/support/temp_dir.h"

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
    // One case of a table: a folder and a client of its own, and only its own warnings.
    plat::AttributionDesktopOptions CaseOptions(const std::string& collector,
                                                const testsupport::TempDir& folder,
                                                plat::HttpClient& client) {
        auto o = Options(collector);
        o.dataDir = folder.Path();
        o.http = &client;
        warnings.clear();
        return o;
    }
    // Started, with one roll tracked and the queue loaded: the roll goes out in this Poll.
    void SendOneRoll(plat::AttributionSdkDesktop& sdk) {
        sdk.Start(Config(&answers));
        sdk.TrackEvent(Roll());
        sdk.Flush();
        sdk.Poll();
    }
    testsupport::TempDir dir;
    plat::LocalClockFake clock{*plat::DateTime::Parse("2024-03-05T14:07:09")};
    plat::HttpClientScripted http;
    double now = 100;
    std::vector<std::string> warnings;
    std::vector<plat::Attribution> answers;
};

TEST_F(DesktopAttribution, EventsAreLoggedInOrderWithoutTheAppToken) {
    // An older build's log, open to everyone: it is closed to its owner.
    std::ofstream(dir.Path() / "events.jsonl").close();
    std::filesystem::permissions(
        dir.Path() / "events.jsonl",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
            std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    plat::AttributionSdkDesktop sdk(Options());
    sdk.Start(Config(&answers));
    sdk.TrackEvent(plat::AttributionEvent("op7x2k"));
    clock.Advance(1.5);
    sdk.TrackEvent(Roll());
    sdk.Flush();
    auto lines = Lines(sdk.EventLogPath());
    ASSERT_EQ(lines.size(), 2u);
    json open = json::parse(lines[0]);
    json roll = json::parse(lines[1]);
    // Each event has an id of its own for the collector to tell repeats by.
    for (const json* e : {&open, &roll})
        EXPECT_TRUE(
            std::regex_match(e->value("event_id", ""),
                             std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                        "[0-9a-f]{12}")))
            << *e;
    EXPECT_NE(open["event_id"], roll["event_id"]);
    open.erase("event_id");
    EXPECT_EQ(open, json::parse(
                        R"({"token":"op7x2k","params":[],"time":"2024-03-05T14:07:09.0000000"})"));
    EXPECT_EQ(roll["token"], "se6t1w");
    EXPECT_EQ(roll["params"],
              json::parse(R"([["value","25"],["new_value","-3"],["stage_id","7"],["id","7"]])"));
    EXPECT_EQ(roll["time"], "2024-03-05T14:07:10.5000000");
    for (const auto& line : lines)
        EXPECT_EQ(line.find("pr5k2m8q1x7d"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(sdk.EventLogPath()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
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
        sdk.Flush();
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
        EXPECT_EQ(body["event_id"], json::parse(Lines(sdk.EventLogPath())[0])["event_id"]);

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
        // Destroyed while it is in flight: it stays in the queue.
    }
    plat::HttpClientScripted later;
    auto o = Options(collector);
    o.http = &later;
    {
        plat::AttributionSdkDesktop sdk(o);
        sdk.Flush();
        EXPECT_EQ(sdk.QueuedForCollector(), 1u);
        sdk.Start(Config(&answers));
        sdk.Poll();
        ASSERT_EQ(later.Waiting().size(), 1u);
        json sent = json::parse(later.Waiting()[0].body);
        EXPECT_EQ(sent["token"], "se6t1w");
        later.Answer(400, "");  // refused for good: dropped, with its id in the warning
        later.Poll();
        sdk.Poll();
        EXPECT_EQ(sdk.QueuedForCollector(), 0u);
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings.back().find(sent["event_id"].get<std::string>()), std::string::npos)
            << warnings.back();
    }
    plat::AttributionSdkDesktop sdk(o);
    sdk.Flush();
    EXPECT_EQ(sdk.QueuedForCollector(), 0u);
    for (const auto& w : warnings)
        EXPECT_EQ(w.find("pr5k2m8q1x7d"), std::string::npos) << w;
    EXPECT_EQ(Lines(sdk.EventLogPath()).size(), 2u);
}

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> SentTokens(const plat::HttpClientScripted& http) {
    std::vector<std::string> out;
    for (const auto& r : http.History())
        out.push_back(json::parse(r.body)["token"]);
    return out;
}

// Sends everything queued, answering each request with 200, frame by frame.
void Drain(plat::AttributionSdkDesktop& sdk, plat::HttpClientScripted& http, int frames = 100) {
    for (int i = 0; i < frames && sdk.QueuedForCollector(); ++i) {
        sdk.Poll();
        http.Answer(200, "");
        http.Poll();
    }
}

const std::string kCollector = "http://127.0.0.1:9/events";

// An old queue file is moved into the database once; only lines that are events of ours
// survive, and nothing in a line can crash the start.
TEST_F(DesktopAttribution, AnOldQueueFileIsMovedOnceKeepingOnlyEventLines) {
    const std::string event =
        R"({"token":"op7x2k","params":[["value","25"]],"time":"2024-03-05T14:07:09.0000000"})";
    const std::string later =
        R"({"token":"se6t1w","params":[],"time":"2024-03-05T14:08:00.0000000"})";
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string file = event + "\n[1,2,3]\n42\n" + deep + "\n" +
                             "{\"token\":\"x\"}\n\"text\"\nnull\n{not json\n" +
                             R"({"token":"op7x2k","params":[],"time":"t","n":1e400})" + "\n" +
                             R"({"token":"se6t1w","params":[[1,2]],"time":"t"})" + "\n" + "[" +
                             std::string(2 << 20, ' ') + "]\n\n" + later;  // no last \n
    std::ofstream(dir.Path() / "events_queue.jsonl", std::ios::binary) << file;
    {
        plat::AttributionSdkDesktop sdk(Options(kCollector));
        sdk.Flush();
        EXPECT_FALSE(std::filesystem::exists(sdk.LegacyQueuePath()));
        ASSERT_EQ(sdk.QueuedForCollector(), 2u);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("skipped 10 damaged lines"), std::string::npos) << warnings[0];
    }
    // Stopped after the move but before the file went: the same file is not moved again.
    std::ofstream(dir.Path() / "events_queue.jsonl", std::ios::binary) << file;
    plat::AttributionSdkDesktop sdk(Options(kCollector));
    sdk.Start(Config(&answers));
    sdk.Flush();
    EXPECT_FALSE(std::filesystem::exists(sdk.LegacyQueuePath()));
    Drain(sdk, http);
    EXPECT_EQ(SentTokens(http), (std::vector<std::string>{"op7x2k", "se6t1w"}));
    json first = json::parse(http.History()[0].body);
    EXPECT_EQ(first["params"], json::parse(R"([["value","25"]])"));
    EXPECT_EQ(first["time"], "2024-03-05T14:07:09.0000000");
    EXPECT_TRUE(first["event_id"].is_string());

    // One that cannot be read without blocking is kept aside, and the start goes on.
    testsupport::TempDir folder;
    mkfifo((folder.Path() / "events_queue.jsonl").c_str(), 0600);
    warnings.clear();
    auto o = Options(kCollector);
    o.dataDir = folder.Path();
    plat::AttributionSdkDesktop piped(o);
    piped.Flush();
    EXPECT_TRUE(piped.QueueLoaded());
    EXPECT_FALSE(std::filesystem::exists(piped.LegacyQueuePath()));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("not a regular file"), std::string::npos) << warnings[0];
}

// When the queue is full, the oldest event not being sent goes, never the one in flight,
// and an answer settles the event it answers and no other. One warning when it starts, the
// count when the run ends.
TEST_F(DesktopAttribution, AFullQueueDropsTheOldestEventNotInFlight) {
    const size_t line = plat::MakeEventLine(plat::NewEventId(), "aaaaaa", {}, "t").size();
    struct Cap {
        size_t events, bytes;
    };
    for (const Cap& cap : {Cap{2, 10 << 20}, Cap{100, 2 * line + 60}}) {
        testsupport::TempDir folder;
        plat::HttpClientScripted client;
        auto o = CaseOptions(kCollector, folder, client);
        o.maxQueued = cap.events;
        o.maxQueuedBytes = cap.bytes;
        {
            plat::AttributionSdkDesktop sdk(o);
            sdk.Start(Config(&answers));
            sdk.Flush();
            for (const char* token : {"aaaaaa", "bbbbbb"})
                sdk.TrackEvent(plat::AttributionEvent(token));
            sdk.Poll();                                        // a in flight
            sdk.TrackEvent(plat::AttributionEvent("cccccc"));  // b goes
            EXPECT_EQ(sdk.QueuedForCollector(), 2u);
            client.Answer(503, "");  // a stays, and is what goes out again
            client.Poll();
            now += 1;
            sdk.Poll();
            sdk.TrackEvent(plat::AttributionEvent("dddddd"));  // c goes
            Drain(sdk, client);
            EXPECT_EQ(SentTokens(client), (std::vector<std::string>{"aaaaaa", "aaaaaa", "dddddd"}));
            EXPECT_EQ(json::parse(client.History()[0].body)["event_id"],
                      json::parse(client.History()[1].body)["event_id"]);
            ASSERT_EQ(warnings.size(), 2u) << cap.events;
            EXPECT_NE(warnings[0].find("queue full"), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[1].find("status 503"), std::string::npos) << warnings[1];
            EXPECT_EQ(sdk.QueuedForCollector(), 0u);
        }
        ASSERT_EQ(warnings.size(), 3u);
        EXPECT_NE(warnings[2].find("2 events were dropped"), std::string::npos) << warnings[2];
        EXPECT_EQ(Lines(folder.Path() / "events.jsonl").size(), 4u);  // the log keeps them all
        plat::AttributionSdkDesktop again(o);
        again.Flush();
        EXPECT_EQ(again.QueuedForCollector(), 0u);
    }
}

// What each answer of a real collector on 127.0.0.1 does to the event: any 2xx delivers it,
// whatever its body; only 400, 413 and 422 drop it; everything else keeps it for a retry.
TEST_F(DesktopAttribution, EachAnswerOfTheCollectorDeliversDropsOrKeeps) {
    enum Outcome { Delivered, Dropped, Kept };
    struct Case {
        int status;
        size_t bodyBytes;
        Outcome outcome;
    };
    std::mutex mutex;
    testsupport::HttpReply reply;
    testsupport::LoopbackHttpServer server([&](const testsupport::HttpSeen&) {
        std::lock_guard<std::mutex> lock(mutex);
        return reply;
    });
    ASSERT_TRUE(server.Ok());
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(testsupport::LoopbackHttpServer::ClosedPort()) + "/";
    for (const Case& c :
         {Case{200, 100 * 1024, Delivered}, Case{204, 0, Delivered}, Case{299, 10, Delivered},
          Case{400, 10, Dropped}, Case{413, 0, Dropped}, Case{422, 0, Dropped}, Case{301, 0, Kept},
          Case{302, 0, Kept}, Case{401, 0, Kept}, Case{403, 0, Kept}, Case{404, 0, Kept},
          Case{408, 0, Kept}, Case{429, 0, Kept}, Case{500, 0, Kept}, Case{503, 100 * 1024, Kept},
          Case{0, 0, Kept}}) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            reply = testsupport::HttpReply::Of(c.status, std::string(c.bodyBytes, 'x'));
            if (c.status / 100 == 3) reply.headers.push_back({"Location", server.Url("/else")});
        }
        testsupport::TempDir folder;
        plat::HttpClientCurl client;
        auto o = CaseOptions(c.status ? server.Url("/events") : closed, folder, client);
        o.totalTimeoutSeconds = 5;
        plat::AttributionSdkDesktop sdk(o);
        SendOneRoll(sdk);
        ASSERT_EQ(client.Pending(), 1u) << c.status;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (client.Pending() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            client.Poll();
        }
        sdk.Poll();
        const std::string id = json::parse(Lines(sdk.EventLogPath())[0])["event_id"];
        EXPECT_EQ(sdk.QueuedForCollector(), c.outcome == Kept ? 1u : 0u) << c.status;
        EXPECT_EQ(client.Pending(), 0u) << c.status;  // a kept event waits 1 s first
        if (c.outcome == Delivered) {
            EXPECT_TRUE(warnings.empty()) << c.status << ": " << warnings[0];
        } else {
            ASSERT_EQ(warnings.size(), 1u) << c.status;
            EXPECT_EQ(warnings[0].find(id) != std::string::npos, c.outcome == Dropped)
                << warnings[0];
            EXPECT_NE(warnings[0].find(c.outcome == Dropped ? "refused" : "retrying in 1 s"),
                      std::string::npos)
                << warnings[0];
        }
    }
}

// A collector slower than the time-out from the settings: the client gives up at that
// time-out, the event is never sent twice at once, and the retry carries the same id.
TEST_F(DesktopAttribution, ASlowCollectorSeesOneRequestAtATimeAndTheSameId) {
    std::atomic<bool> slow{true};
    testsupport::LoopbackHttpServer server([&](const testsupport::HttpSeen&) {
        return slow ? testsupport::HttpReply::Never() : testsupport::HttpReply::Of(200);
    });
    ASSERT_TRUE(server.Ok());
    plat::HttpClientCurl client;
    auto o = Options(server.Url("/events"));
    o.http = &client;
    o.connectTimeoutSeconds = 2;
    o.totalTimeoutSeconds = 0.3;
    plat::AttributionSdkDesktop sdk(o);
    sdk.Start(Config(&answers));
    sdk.TrackEvent(Roll());
    sdk.Flush();
    auto frames = [&](double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            client.Poll();
            sdk.Poll();
            EXPECT_LE(client.Pending(), 1u);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    frames(1.0);  // well past the time-out; the fake back-off clock has not moved
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(sdk.QueuedForCollector(), 1u);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("timed out"), std::string::npos) << warnings[0];
    slow = false;
    now += 1;
    frames(0.3);
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(json::parse(seen[0].body)["event_id"], json::parse(seen[1].body)["event_id"]);
    EXPECT_EQ(sdk.QueuedForCollector(), 0u);
}

// AddressSanitizer probes memory by writing to a pipe of its own, from any thread, so under it
// a thread's write count says nothing about files.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kWritesCountFiles = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kWritesCountFiles = false;
#else
constexpr bool kWritesCountFiles = true;
#endif
#else
constexpr bool kWritesCountFiles = true;
#endif

// Bytes this thread has handed to write() so far.
uint64_t ThreadBytesWritten() {
    std::ifstream in("/proc/thread-self/io");
    std::string key;
    uint64_t value = 0;
    while (in >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

// The disk thread held up for as long as the main thread works: tracking, sending and
// acknowledging events neither write a byte on the main thread nor wait for the disk thread,
// and what that writes afterwards is the queue as it was left.
TEST_F(DesktopAttribution, FramesNeverWaitForTheDisk) {
    std::mutex mutex;
    std::condition_variable cv;
    bool hold = false, timedOut = false;
    auto o = Options(kCollector);
    o.onDiskJob = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return !hold; })) timedOut = true;
    };
    {
        plat::AttributionSdkDesktop sdk(o);
        sdk.Start(Config(&answers));
        sdk.Flush();
        {
            std::lock_guard<std::mutex> lock(mutex);
            hold = true;
        }
        const uint64_t written = ThreadBytesWritten();
        for (int i = 0; i < 20; ++i)
            sdk.TrackEvent(plat::AttributionEvent("ev" + std::to_string(1000 + i)));
        for (int i = 0; i < 15; ++i) {
            sdk.Poll();
            http.Answer(200, "");
            http.Poll();
        }
        if (kWritesCountFiles) {
            EXPECT_EQ(ThreadBytesWritten(), written);
        }
        EXPECT_EQ(sdk.QueuedForCollector(), 5u);
        {
            std::lock_guard<std::mutex> lock(mutex);
            hold = false;
        }
        cv.notify_all();
    }
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(Lines(dir.Path() / "events.jsonl").size(), 20u);
    plat::HttpClientScripted later;
    o.http = &later;
    o.onDiskJob = nullptr;
    plat::AttributionSdkDesktop sdk(o);
    sdk.Start(Config(&answers));
    sdk.Flush();
    Drain(sdk, later);
    EXPECT_EQ(SentTokens(later),
              (std::vector<std::string>{"ev1015", "ev1016", "ev1017", "ev1018", "ev1019"}));
}

// Whatever sits where the queue should be, the game starts with a working empty queue; a
// file is kept aside as it was.
TEST_F(DesktopAttribution, ADamagedOrForeignQueueIsKeptAside) {
    auto foreign = [](const std::filesystem::path& p, const char* sql) {
        sqlite3* db = nullptr;
        sqlite3_open(p.c_str(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        bool keptAside;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const auto& p) { std::ofstream(p) << std::string(5000, 'g'); }, true},
        {"truncated",
         [&](const auto& p) {
             foreign(p, "PRAGMA application_id = 1; CREATE TABLE t (x);");
             std::filesystem::resize_file(p, 100);
         },
         true},
        {"another program's", [&](const auto& p) { foreign(p, "CREATE TABLE events (x);"); }, true},
        {"a later version's",
         [&](const auto& p) {
             foreign(p,
                     "PRAGMA application_id = 1347572017; PRAGMA user_version = 9;"
                     "CREATE TABLE events (x);");
         },
         true},
        {"a folder", [](const auto& p) { std::filesystem::create_directory(p); }, true},
        {"a pipe", [](const auto& p) { mkfifo(p.c_str(), 0600); }, true},
        {"empty", [](const auto& p) { std::ofstream{p}; }, false},
    };
    for (const Case& c : cases) {
        testsupport::TempDir folder;
        const auto path = folder.Path() / "events.db";
        c.make(path);
        const std::string before = std::filesystem::is_regular_file(path) ? Slurp(path) : "";
        plat::HttpClientScripted client;
        auto o = CaseOptions(kCollector, folder, client);
        {
            plat::AttributionSdkDesktop sdk(o);
            SendOneRoll(sdk);
            EXPECT_EQ(client.Waiting().size(), 1u) << c.what;
        }
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename().string().starts_with("events.db.unreadable-20240305-"))
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), c.keptAside ? 1u : 0u) << c.what;
        ASSERT_EQ(warnings.size(), c.keptAside ? 1u : 0u) << c.what;
        if (!c.keptAside) continue;
        EXPECT_NE(warnings[0].find("kept as " + aside[0].filename().string()), std::string::npos)
            << warnings[0];
        if (!before.empty()) {
            EXPECT_EQ(Slurp(aside[0]), before) << c.what;
        }
        // The new queue holds the event: the next run sends it.
        plat::HttpClientScripted later;
        o.http = &later;
        plat::AttributionSdkDesktop sdk(o);
        sdk.Flush();
        EXPECT_EQ(sdk.QueuedForCollector(), 1u) << c.what;
        EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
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

// Another connection's lock or a full disk only delays the queue: nothing is set aside, an
// event that cannot be stored yet waits in memory, and one delivered while the database could
// not take its removal is not sent again by the next run.
namespace passing {

sqlite3* Connect(const std::filesystem::path& db, const char* sql) {
    sqlite3* c = nullptr;
    EXPECT_EQ(sqlite3_open(db.c_str(), &c), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(c, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    return c;
}

// A small tmpfs of its own, or nothing where this machine allows no mount.
struct SmallDisk {
    explicit SmallDisk(const std::filesystem::path& at) : path(at) {
        std::filesystem::create_directories(path);
        const std::string cmd =
            "mount -t tmpfs -o size=512k tmpfs '" + path.string() + "' 2>/dev/null";
        mounted = std::system(cmd.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted) std::system(("umount -l '" + path.string() + "'").c_str());
    }
    // Fills what is left with a file of its own; true once a write met ENOSPC.
    bool Fill() {
        const std::string block(4096, 'f');
        std::FILE* f = std::fopen((path / "filler").c_str(), "wb");
        if (!f) return false;
        std::setvbuf(f, nullptr, _IONBF, 0);
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        const bool full = errno == ENOSPC;
        std::fclose(f);
        return full;
    }
    void Free() { std::filesystem::remove(path / "filler"); }
    bool ReadOnly(bool on) {
        const std::string cmd = std::string("mount -o remount,") + (on ? "ro" : "rw") + " '" +
                                path.string() + "' 2>/dev/null";
        return std::system(cmd.c_str()) == 0;
    }
    std::filesystem::path path;
    bool mounted = false;
};

}  // namespace passing

TEST_F(DesktopAttribution, ABusyOrFullQueueKeepsItsEventsAndSendsNoneTwice) {
    struct Case {
        const char* what;
        bool smallDisk;
        // Starts the trouble in `folder`; the returned step ends it.
        std::function<std::function<void()>(const std::filesystem::path&, passing::SmallDisk*)>
            begin;
    };
    const Case cases[] = {
        {"a long write transaction of another connection", false,
         [](const std::filesystem::path& folder, passing::SmallDisk*) -> std::function<void()> {
             sqlite3* c = passing::Connect(folder / "events.db",
                                           "BEGIN IMMEDIATE; INSERT INTO meta VALUES ('x', 'y');");
             return [c] {
                 sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
                 sqlite3_close(c);
             };
         }},
        {"a full disk", true,
         [](const std::filesystem::path&, passing::SmallDisk* disk) -> std::function<void()> {
             EXPECT_TRUE(disk->Fill());
             return [disk] { disk->Free(); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir base;
        std::optional<passing::SmallDisk> disk;
        std::filesystem::path folder = base.Path();
        if (c.smallDisk) {
            disk.emplace(base.Path() / "disk");
            if (!disk->mounted) {
                std::printf("skipped \"%s\": this machine allows no tmpfs mount\n", c.what);
                continue;
            }
            folder = disk->path;
        }
        plat::HttpClientScripted client;
        auto o = Options(kCollector);
        o.dataDir = folder;
        o.http = &client;
        o.queueBusyMs = 20;
        warnings.clear();
        {
            plat::AttributionSdkDesktop sdk(o);
            sdk.Start(Config(&answers));
            sdk.TrackEvent(plat::AttributionEvent("aaaaaa"));
            sdk.Flush();
            sdk.Poll();  // a is stored and in flight
            std::function<void()> end = c.begin(folder, disk ? &*disk : nullptr);
            // Larger than the pages the database already holds, so the disk must give more.
            plat::AttributionEvent b("bbbbbb");
            b.AddCallbackParameter("pad", std::string(100000, 'p'));
            sdk.TrackEvent(b);
            ASSERT_TRUE(client.Answer(200, ""));  // a is delivered: its row cannot go yet
            client.Poll();
            sdk.Poll();  // b goes out from memory
            sdk.Flush();
            EXPECT_EQ(SentTokens(client), (std::vector<std::string>{"aaaaaa", "bbbbbb"}));
            end();
            now += 1;
            sdk.Poll();
            sdk.Flush();
            std::string all;
            for (const auto& w : warnings)
                all += w + "\n";
            EXPECT_NE(all.find("waits in memory and is tried again"), std::string::npos) << all;
            EXPECT_NE(all.find("is written again"), std::string::npos) << all;
            EXPECT_EQ(all.find("kept as"), std::string::npos) << all;
            // Closed with b in flight: b is what the next run sends, and only b.
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos);
        plat::HttpClientScripted later;
        o.http = &later;
        plat::AttributionSdkDesktop sdk(o);
        sdk.Start(Config(&answers));
        sdk.Flush();
        Drain(sdk, later);
        EXPECT_EQ(SentTokens(later), (std::vector<std::string>{"bbbbbb"}));
    }
}

// A queue another connection holds in exclusive locking mode at the start is waited for:
// this run's events go out meanwhile, and the stored ones once the lock is gone.
TEST_F(DesktopAttribution, AQueueLockedAtTheStartIsWaitedForNotSetAside) {
    auto o = Options(kCollector);
    o.queueBusyMs = 20;
    {
        plat::AttributionSdkDesktop sdk(o);
        for (const char* token : {"aaaaaa", "bbbbbb"})
            sdk.TrackEvent(plat::AttributionEvent(token));
        sdk.Flush();
    }
    sqlite3* lock = passing::Connect(dir.Path() / "events.db",
                                     "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                                     "INSERT INTO meta VALUES ('x', 'y'); COMMIT;");
    warnings.clear();
    {
        plat::AttributionSdkDesktop sdk(o);
        sdk.Start(Config(&answers));
        sdk.Flush();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("cannot be used now"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("tried again"), std::string::npos) << warnings[0];
        sdk.TrackEvent(plat::AttributionEvent("cccccc"));
        Drain(sdk, http);
        EXPECT_EQ(SentTokens(http), (std::vector<std::string>{"cccccc"}));
        now += 1;
        sdk.Poll();
        sdk.Flush();  // still locked: tried again, quietly
        EXPECT_EQ(warnings.size(), 1u);
        sqlite3_close(lock);
        now += 2;
        sdk.Poll();
        sdk.Flush();
        Drain(sdk, http);
        EXPECT_EQ(SentTokens(http), (std::vector<std::string>{"cccccc", "aaaaaa", "bbbbbb"}));
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos);
    plat::AttributionSdkDesktop sdk(o);
    sdk.Flush();
    EXPECT_EQ(sdk.QueuedForCollector(), 0u);
}

// In a folder that cannot be written the queue says one thing: it waits, and nothing else.
TEST_F(DesktopAttribution, AReadOnlyFolderGetsOneConsistentMessage) {
    passing::SmallDisk disk(dir.Path() / "disk");
    if (!disk.mounted) GTEST_SKIP() << "this machine allows no tmpfs mount";
    auto o = Options(kCollector);
    o.dataDir = disk.path;
    {
        plat::AttributionSdkDesktop sdk(o);
        sdk.TrackEvent(plat::AttributionEvent("aaaaaa"));
        sdk.Flush();
    }
    ASSERT_TRUE(disk.ReadOnly(true));
    warnings.clear();
    {
        plat::AttributionSdkDesktop sdk(o);
        sdk.Start(Config(&answers));
        sdk.Flush();
        sdk.TrackEvent(plat::AttributionEvent("bbbbbb"));
        sdk.Flush();
        Drain(sdk, http);
    }
    std::vector<std::string> queue;
    for (const auto& w : warnings)
        if (w.find("delivery queue") != std::string::npos) queue.push_back(w);
    ASSERT_EQ(queue.size(), 1u) << (queue.empty() ? "" : queue[1]);
    EXPECT_NE(queue[0].find("tried again"), std::string::npos) << queue[0];
    ASSERT_TRUE(disk.ReadOnly(false));
    plat::AttributionSdkDesktop sdk(o);
    sdk.Flush();
    EXPECT_EQ(sdk.QueuedForCollector(), 1u);  // a is still there
}

// With a sender of its own the queue goes out without waiting for frames: no Poll at all
// here after the start, still one request at a time, oldest first, each with its own id.
TEST_F(DesktopAttribution, ABacklogGoesOutOffTheFrameInOrderWithItsIds) {
    testsupport::LoopbackHttpServer server(
        [](const testsupport::HttpSeen&) { return testsupport::HttpReply::Of(200); });
    auto o = Options(server.Url("/events"));
    o.now = nullptr;
    const int backlog = 200;
    {
        plat::AttributionSdkDesktop earlier(o);  // never started: nothing goes out
        for (int i = 0; i < backlog; ++i)
            earlier.TrackEvent(plat::AttributionEvent("ev" + std::to_string(1000 + i)));
    }
    o.sender = [] { return std::make_unique<plat::HttpClientCurl>(); };
    {
        plat::AttributionSdkDesktop sdk(o);
        sdk.Start(Config(&answers));
        sdk.Flush();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((sdk.QueuedForCollector() > 0 || server.Requests().size() < size_t(backlog)) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(sdk.QueuedForCollector(), 0u);
    }
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const std::vector<testsupport::HttpSeen> seen = server.Requests();
    const std::vector<std::string> logged = Lines(dir.Path() / "events.jsonl");
    ASSERT_EQ(seen.size(), size_t(backlog));
    for (int i = 0; i < backlog; ++i) {
        const json body = json::parse(seen[size_t(i)].body);
        EXPECT_EQ(body["token"], "ev" + std::to_string(1000 + i));
        EXPECT_EQ(body["event_id"], json::parse(logged[size_t(i)])["event_id"]);
    }
    o.sender = nullptr;
    plat::AttributionSdkDesktop again(o);
    again.Flush();
    EXPECT_EQ(again.QueuedForCollector(), 0u);
}

}  // namespace
