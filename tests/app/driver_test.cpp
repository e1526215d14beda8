/*
 * Checks the driver that lets an outside program play the game through lines of JSON. Handle
 * answers a single request, Run reads requests from a stream and writes the answers to another
 * until input or output ends, and Tap does the work of the tap command on an object pointer. The
 * fixture's buttons all bump one shared counter, taps, so a test can tell a tap that arrived from
 * one that was merely answered. Frame numbers serve as the second measure: they show which
 * requests advanced the game and by how much.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>

#include "app/backend_headless.h"
#include "app/driver/driver.h"
#include "app/game_runner.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "tests/support/headless_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;

// A headless runner over a small scene: a canvas with a button, a covered button, a hidden
// one and a transparent one.
class DriverTest : public ::testing::Test {
  protected:
    // The scene callback captures this because the button listeners it installs write to taps, so
    // the fixture must outlive the runner.
    void SetUp() override {
        eng::Log::Reset();
        eng::Log::SetEcho(false);
        runner = testsupport::StartHeadless(
            testsupport::HeadlessOptions(tmp.Path() / "game", "2026-12-22T10:00:00"),
            [this](eng::Scene& s) {
                auto* canvas = s.CreateObject("Canvas");
                canvas->AddComponent<eng::Canvas>();
                // The canvas is placed at half its size, and the children below are positioned
                // relative to it.
                canvas->transform()->SetLocalPosition({540, 960, 0});
                canvas->transform()->SetSize({1080, 1920});
                Button(s, canvas, "btn_Roll", {0, 0, 0});
                Button(s, canvas, "btn_Under", {0, 500, 0});
                // The cover is created after btn_Under, at the same position, and its 400 by 400
                // is larger than the button's 200 by 100. It has an image but no button of its
                // own, so it can block a tap but not answer it.
                auto* cover = s.CreateObject("Cover", canvas->transform());
                cover->transform()->SetLocalPosition({0, 500, 0});
                cover->transform()->SetSize({400, 400});
                cover->AddComponent<eng::Image>();
                Button(s, canvas, "btn_Hidden", {0, -500, 0})->SetActive(false);
                auto* faded = Button(s, canvas, "btn_Faded", {300, -300, 0});
                // The object stays active and only its image's alpha is 0, so the refusal has to
                // come from transparency.
                faded->GetComponent<eng::Image>()->color.a = 0;
                // Two objects share this name so that a lookup by the bare name is ambiguous.
                Button(s, canvas, "dup", {-300, 300, 0});
                Button(s, canvas, "dup", {-300, -300, 0});
                return true;
            });
        ASSERT_TRUE(runner);
        driver = std::make_unique<app::Driver>(*runner);
    }
    // The driver was constructed on *runner, so it is destroyed before it.
    void TearDown() override {
        driver.reset();
        runner.reset();
    }
    eng::GameObject* Button(eng::Scene& s, eng::GameObject* parent, const char* name,
                            eng::Vec3 at) {
        auto* go = s.CreateObject(name, parent->transform());
        go->transform()->SetLocalPosition(at);
        go->transform()->SetSize({200, 100});
        go->AddComponent<eng::Image>();
        go->AddComponent<eng::Button>()->AddListener([this] { ++taps; });
        return go;
    }
    // parse throws on malformed text, so an answer that is not JSON fails the test at this point.
    Json Ask(const std::string& line) { return Json::parse(driver->Handle(line)); }

    testsupport::TempDir tmp;
    std::unique_ptr<app::GameRunner> runner;
    std::unique_ptr<app::Driver> driver;
    int taps = 0;
};

TEST_F(DriverTest, BadInputGetsAnErrorThatNamesTheProblem) {
    struct Case {
        const char* line;
        const char* says;
    };
    // Each line fails at a different stage: parsing, the shape of the request, the command name,
    // the argument's type or range, the object lookup. The number 18446744073709551615 is the
    // largest unsigned 64-bit value, so it parses as an integer and has to be refused by a range
    // check. February 30 has the right form but does not exist.
    for (Case c : {Case{"not json", "not JSON"}, Case{"[1,2]", "cmd"},
                   Case{R"({"cmd":"fly"})", "unknown command: fly"},
                   Case{R"({"cmd":"frames","n":-3})", "negative"},
                   Case{R"({"cmd":"frames","n":"3"})", "whole number"},
                   Case{R"({"cmd":"frames","n":18446744073709551615})", "too large"},
                   Case{R"({"cmd":"find","path":"Canvas/nothing"})", "no object at Canvas/nothing"},
                   Case{R"({"cmd":"find","path":"dup"})", "more than one"},
                   Case{R"({"cmd":"clock","set":"2026-02-30T00:00:00"})", "not a date"},
                   Case{R"({"cmd":"wait","seconds":-1})", "seconds"}}) {
        Json r = Ask(c.line);
        EXPECT_FALSE(r["ok"].get<bool>()) << c.line;
        EXPECT_NE(r["error"].get<std::string>().find(c.says), std::string::npos)
            << c.line << " -> " << r["error"];
    }
    EXPECT_TRUE(Ask(R"({"cmd":"frames","n":2})")["ok"].get<bool>());  // still going
}

TEST_F(DriverTest, TapReachesAVisibleButtonAndRefusesWhatAPlayerCouldNotTap) {
    // The full path and the bare name lead to the same button, which the count of 2 below
    // confirms.
    EXPECT_TRUE(Ask(R"({"cmd":"tap","path":"Canvas/btn_Roll"})")["ok"].get<bool>());
    EXPECT_TRUE(Ask(R"({"cmd":"tap","path":"btn_Roll"})")["ok"].get<bool>());
    EXPECT_EQ(taps, 2);
    struct Case {
        const char* path;
        const char* why;
    };
    for (Case c : {Case{"btn_Hidden", "inactive"}, Case{"btn_Faded", "transparent"},
                   Case{"btn_Under", "covered by Canvas/Cover"}}) {
        Json r = Ask(std::string(R"({"cmd":"tap","path":")") + c.path + "\"}");
        EXPECT_FALSE(r["ok"].get<bool>()) << c.path;
        EXPECT_NE(r["error"].get<std::string>().find(c.why), std::string::npos) << r["error"];
    }
    // The count is unchanged, so the refused taps did not reach a listener behind the error.
    EXPECT_EQ(taps, 2);
}

// A player in the process taps by object: the same refusals as the command's, the same frame
// after a tap, and one removed this frame is refused too.
TEST_F(DriverTest, ATapOnAnObjectAnswersAsTheTapCommand) {
    eng::Scene& scene = runner->scene();
    for (const char* path : {"Canvas/btn_Roll", "Canvas/btn_Hidden", "Canvas/btn_Under"}) {
        SCOPED_TRACE(path);
        // The command runs first and its frames are measured, then Tap must run just as many,
        // making the total twice commandFrames. For btn_Roll taps rises by 2, one from each route.
        // For the hidden and the covered button it rises by 0.
        const long long frame = eng::Time::frameCount();
        const int tapsBefore = taps;
        Json r = Ask(std::string(R"({"cmd":"tap","path":")") + path + "\"}");
        const long long commandFrames = eng::Time::frameCount() - frame;
        const std::string why = driver->Tap(scene.Find(path));
        EXPECT_EQ(eng::Time::frameCount() - frame, 2 * commandFrames);
        EXPECT_EQ(taps - tapsBefore, r["ok"].get<bool>() ? 2 : 0);
        if (r["ok"].get<bool>())
            EXPECT_EQ(why, "");
        else
            EXPECT_EQ(r["error"], "cannot tap " + std::string(path) + ": " + why);
    }
    eng::GameObject* roll = scene.Find("Canvas/btn_Roll");
    // No frame runs between Destroy and Tap, so the pointer still leads to an object that is
    // waiting for its removal.
    roll->Destroy();
    EXPECT_EQ(driver->Tap(roll), "it is being removed");
    EXPECT_EQ(taps, 2);
}

TEST_F(DriverTest, FramesWaitClockAndFind) {
    EXPECT_EQ(Ask(R"({"cmd":"frames","n":10})")["frame"], 10);
    // One second is 60 frames of 1/60 second, so the counter goes from 10 to 70. Those 70 frames
    // are 1.1666667 seconds, which is what the clock below has added to its start at 10:00:00.
    EXPECT_EQ(Ask(R"({"cmd":"wait","seconds":1.0})")["frame"], 70);
    // The headless clock moves with real time, and can be set and moved.
    EXPECT_EQ(Ask(R"({"cmd":"clock","get":true})")["now"], "2026-12-22T10:00:01.1666667");
    EXPECT_EQ(Ask(R"({"cmd":"clock","set":"2027-01-01T00:00:00"})")["now"],
              "2027-01-01T00:00:00.0000000");
    // 2000 seconds are 33 minutes and 20 seconds.
    EXPECT_EQ(Ask(R"({"cmd":"clock","advance":2000})")["now"], "2027-01-01T00:33:20.0000000");
    Json f = Ask(R"({"cmd":"find","path":"Canvas/btn_Hidden"})");
    EXPECT_FALSE(f["object"]["active"].get<bool>());
    EXPECT_FALSE(f["object"]["tappable"].get<bool>());
    // Setting the clock, moving it and finding an object run no frames, so the counter still
    // stands at 70.
    EXPECT_EQ(Ask(R"({"cmd":"state"})")["frame"], 70);
}

// Whatever a request holds, the answer is one line of valid JSON, an error quotes at most a
// short excerpt of it, and the driver goes on with the next line.
TEST_F(DriverTest, HostileRequestLinesGetShortValidAnswers) {
    const std::string longName(100'000, 'x');
    // 65 nested arrays are one level over the limit of 64. In the next string the object itself is
    // the first level and the 63 arrays bring it to exactly 64, which is accepted.
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    const std::string deepest =
        R"({"cmd":"frames","n":1,"x":)" + std::string(63, '[') + std::string(63, ']') + "}";
    struct Case {
        std::string line;
        const char* says;  // in the error; "" for an answer that is ok
    };
    const Case cases[] = {
        {"\xff\xfe", "not JSON"},
        {"{\"cmd\":\"\xc3\xa9\xff\"}", "ill-formed UTF-8"},
        {"{\"cmd\":\"frames\",\"n\":1} \x80", "not JSON"},
        {longName, "not JSON"},
        {R"({"cmd":")" + longName + "\"}", "unknown command: xxx"},
        {R"({"cmd":"find","path":")" + longName + "\"}", "no object at xxx"},
        {R"({"cmd":"tap","path":")" + longName + "\"}", "no object at xxx"},
        {std::string(app::Driver::kMaxLineBytes + 1, '['), "at most 1048576 bytes"},
        {deep, "deeper than 64"},
        {deepest, ""},
        // Beyond a double's range the parser throws its own kind of error.
        {R"({"cmd":"frames","n":1e400})", "1e400 is outside the range of a number"},
        {R"({"cmd":"wait","seconds":-1e999})", "-1e999 is outside the range"},
        {"[1e400]", "outside the range"},
        {R"({"cmd":"frames","n":1)" + std::string(5000, '0') + "}", "outside the range"},
    };
    std::string input;
    for (const Case& c : cases)
        input += c.line + "\n";
    // All requests go through one Run, so a line that upset the driver would also spoil the
    // answers after it.
    input += R"({"cmd":"frames","n":2})";  // the last line needs no newline
    std::istringstream in(input);
    std::ostringstream out;
    driver->Run(in, out);

    std::istringstream answers(out.str());
    std::string line;
    for (const Case& c : cases) {
        // Answers come one per request and in the same order, so a missing line here means that
        // Run stopped early.
        ASSERT_TRUE(std::getline(answers, line)) << c.line.substr(0, 40);
        // With false as the last argument parse returns a discarded value instead of throwing, so
        // the failure can show the offending line.
        const Json r = Json::parse(line, nullptr, false);
        ASSERT_FALSE(r.is_discarded()) << line.substr(0, 200);
        // Some requests are over 100,000 characters long, so an answer that echoed one whole would
        // break this bound.
        EXPECT_LT(line.size(), 500u) << c.line.substr(0, 40);
        if (*c.says == 0) {
            EXPECT_TRUE(r["ok"].get<bool>()) << line;
            continue;
        }
        EXPECT_FALSE(r["ok"].get<bool>()) << line;
        EXPECT_NE(r["error"].get<std::string>().find(c.says), std::string::npos)
            << c.line.substr(0, 40) << " -> " << line;
    }
    ASSERT_TRUE(std::getline(answers, line));
    // Only two requests ran frames: the one nested exactly 64 deep ran 1 and the last line ran 2.
    // A refused request that still ran its frame would raise the total above 3.
    EXPECT_EQ(Json::parse(line)["frame"], 3);
    EXPECT_TRUE(runner->Quitting());  // end of input quits
}

// An output that fails (its reader went away) is the end of input: the game quits and saves
// rather than running the rest of the requests into the void.
TEST_F(DriverTest, AClosedOutputEndsTheRun) {
    // The buffer has no storage, so the first character written calls overflow, whose eof puts the
    // stream into a failed state.
    struct Closed : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    } closed;
    std::ostream out(&closed);
    std::istringstream in("{\"cmd\":\"frames\",\"n\":1}\n{\"cmd\":\"frames\",\"n\":50}\n");
    driver->Run(in, out);
    EXPECT_TRUE(runner->Quitting());
    // The first request runs its frame before its answer fails to go out. The second is not
    // carried out, or the count would be 51.
    EXPECT_EQ(eng::Time::frameCount(), 1);
}

}  // namespace
