/*
 * Checks when coroutine routines run in relation to frames: how they start, wait for frames,
 * seconds, conditions or another routine, and how they are stopped. The tests start routines on a
 * Host component, step the scene in sixtieths of a second and compare counters or recorded frame
 * numbers. Starting a routine runs it at once to its first wait, so a counter is already at 1
 * before any frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/scene.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Host : eng::Component {};

class RoutineTest : public ::testing::Test {
  protected:
    eng::Scene scene;
    // Must be declared after scene, which creates it.
    Host* host = scene.CreateObject("host")->AddComponent<Host>();
    int frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Step(kFrame);
        return n;
    }
};

// Never ends by itself. It keeps a reference to the counter, which must live for as long as the
// routine can be resumed.
eng::Routine Count(int& counter) {
    for (;;) {
        ++counter;
        co_await eng::NextFrame();
    }
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitThenOncePerFrame) {
    int n = 0;
    host->StartRoutine(Count(n));
    EXPECT_EQ(n, 1);
    frames(3);
    EXPECT_EQ(n, 4);
}

eng::Routine WaitThenMark(double seconds, int64_t& doneFrame) {
    co_await eng::WaitSeconds(seconds);
    doneFrame = eng::Time::frameCount();
}

TEST_F(RoutineTest, GameSecondsFollowTheTimeScale) {
    struct Case {
        float scale;
        double wait;
        // Half the expected number of frames, doubled in the check: 0.6 s at scale 2 is 0.3 real
        // seconds, or 18 frames, written as 9.
        int64_t frames;
    };
    for (Case c : {Case{2, 2.0, 30}, Case{5, 2.0, 12}, Case{1, 0.5, 15}, Case{2, 0.6, 9}}) {
        eng::Time::SetTimeScale(c.scale);
        int64_t start = eng::Time::frameCount();
        int64_t done = -1;
        host->StartRoutine(WaitThenMark(c.wait, done));
        frames(200);
        // A wait of 2 s lasts 1 real second (60 frames) at scale 2 and 0.4 s at scale 5.
        EXPECT_EQ(done - start, c.frames * 2) << "scale " << c.scale << " wait " << c.wait;
    }
}

eng::Routine WaitReal(double seconds, int64_t& doneFrame) {
    co_await eng::WaitRealSeconds(seconds);
    doneFrame = eng::Time::frameCount();
}

TEST_F(RoutineTest, RealSecondsIgnoreTheTimeScale) {
    eng::Time::SetTimeScale(5);
    int64_t done = -1;
    host->StartRoutine(WaitReal(1.0, done));
    frames(120);
    // This is an absolute frame number, so the check relies on the count being 0 when the test
    // begins.
    EXPECT_EQ(done, 60);
}

TEST_F(RoutineTest, StopByHandleByNameAndAll) {
    int a = 0, b = 0, c = 0;
    auto ha = host->StartRoutine(Count(a), "a");
    host->StartRoutine(Count(b), "b");
    host->StartRoutine(Count(c), "b");
    host->StopRoutine(ha);
    host->StopRoutine(std::string("b"));
    frames(3);
    // Each routine ran once when started and never again; one name stopped both routines that
    // share it.
    EXPECT_EQ(a + b + c, 3);
    EXPECT_FALSE(host->IsRoutineRunning(ha));
    host->StartRoutine(Count(a));
    host->StopAllRoutines();
    frames(2);
    // One run from the first start and one from the second; neither was resumed.
    EXPECT_EQ(a, 2);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesAtOnce) {
    int n = 0;
    host->StartRoutine(Count(n));
    host->gameObject()->SetActive(false);
    EXPECT_EQ(scene.routines().Count(), 0u);
    host->gameObject()->SetActive(true);
    // Activating the object again does not bring its routines back.
    frames(3);
    EXPECT_EQ(n, 1);
}

eng::Routine Child(int frames, int64_t& endFrame) {
    for (int i = 0; i < frames; ++i)
        co_await eng::NextFrame();
    endFrame = eng::Time::frameCount();
}

eng::Routine Parent(int64_t& childEnd, int64_t& parentResumed) {
    co_await Child(3, childEnd);
    parentResumed = eng::Time::frameCount();
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesInTheFrameItEnds) {
    int64_t childEnd = -1, resumed = -1;
    host->StartRoutine(Parent(childEnd, resumed));
    frames(5);
    EXPECT_EQ(childEnd, 3);
    // The parent resumes in frame 3 itself; waiting for the next step would give 4.
    EXPECT_EQ(resumed, 3);
}

eng::Routine StopsItself(Host* h, int& after) {
    h->StopAllRoutines();
    ++after;  // runs on to the next wait, then ends
    co_await eng::NextFrame();
    ++after;
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
    int after = 0;
    host->StartRoutine(StopsItself(host, after));
    frames(2);
    EXPECT_EQ(after, 1);
}

eng::Routine Starter(Host* h, int& inner) {
    co_await eng::NextFrame();
    h->StartRoutine(Count(inner));
}

TEST_F(RoutineTest, RoutinesStartedDuringTheStepResumeNextFrame) {
    int inner = 0;
    host->StartRoutine(Starter(host, inner));
    frames(1);
    EXPECT_EQ(inner, 1);  // ran to its first wait only
    frames(1);
    EXPECT_EQ(inner, 2);
}

TEST_F(RoutineTest, ConditionWaitsTestOncePerFrame) {
    bool flag = false;
    int tests = 0;
    int64_t done = -1;
    auto r = [](bool& f, int& t, int64_t& d) -> eng::Routine {
        co_await eng::WaitUntil([&] {
            ++t;
            return f;
        });
        d = eng::Time::frameCount();
    };
    host->StartRoutine(r(flag, tests, done));
    frames(3);
    flag = true;
    frames(2);
    // Three tests find the flag false and the fourth finds it true. Starting the routine does not
    // test the condition, and nothing tests it after it has held.
    EXPECT_EQ(tests, 4);
    EXPECT_EQ(done, 4);
}

}  // namespace

namespace {
eng::Routine HoldsAShare(bool& flag, long& useCountAfter) {
    auto share = std::make_shared<int>(1);
    auto ready = [share, &flag] { return flag; };
    // The wait gets a reference to the closure, not a copy that would add a third owner; the
    // closure itself stays in the suspended routine's frame.
    co_await eng::WaitUntil(std::ref(ready));
    useCountAfter = share.use_count();
}

TEST_F(RoutineTest, APredicateThatOwnsSomethingSurvivesTheWait) {
    bool flag = false;
    long after = -1;
    host->StartRoutine(HoldsAShare(flag, after));
    frames(2);
    flag = true;
    frames(1);
    EXPECT_EQ(after, 2);  // the routine's own copy and the closure's
}
}  // namespace
