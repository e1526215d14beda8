/*
 * Throws the die on the board in a bare physics world and checks where it ends, to the exact bit
 * wherever a result must repeat. The tests go from the launch table, through body resets and
 * sleep, to a pair of worlds stepped together, one in full and one with shortcuts, and then to the
 * plan that turns the model. Exact bits matter because a prediction run in one world has to hold
 * for a throw made in another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "core/dice_launches.h"
#include "core/die_faces.h"
#include "core/die_physics.h"
#include "engine/log.h"

namespace {

// Bits are stricter than ==, which would take 0 and -0 as equal. Position and rotation are
// compared apart so that any padding in Pose stays out of the result.
bool SameBits(const plat::Pose& a, const plat::Pose& b) {
    return std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
           std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation) == 0;
}

struct DiceWorld : DiceBoardWorld {
    DieRest Throw(const DiceLaunch& l, int maxSteps = 20 * 60) {
        return ThrowToRest(world, die, l, maxSteps);
    }
};

TEST(DiceTable, EveryLaunchRestsFlatOnTheBoardWithItsValueOnTopWithinFourSeconds) {
    // Launches per value, 23 in all; the replay count in the Shortcuts test below rests on the
    // same total.
    const size_t counts[6] = {3, 5, 4, 4, 4, 3};
    for (int value = 1; value <= 6; ++value) {
        const auto& launches = dice_angular_move_V[static_cast<size_t>(value - 1)];
        ASSERT_EQ(launches.size(), counts[value - 1]) << "value " << value;
        for (size_t i = 0; i < launches.size(); ++i) {
            SCOPED_TRACE("value " + std::to_string(value) + " launch " + std::to_string(i + 1));
            DiceWorld w;
            DieRest r = w.Throw(launches[i]);
            EXPECT_TRUE(r.rested);
            EXPECT_LE(r.steps, kDieRestDeadlineSteps);
            EXPECT_EQ(r.top, value);
            EXPECT_TRUE(r.flat);
            EXPECT_TRUE(r.onBoard) << r.pose.position.x << ", " << r.pose.position.z;
            // The roll waits for both velocities to be zero.
            EXPECT_EQ(w.world.LinearVelocity(w.die), plat::Vec3{});
            EXPECT_EQ(w.world.AngularVelocity(w.die), plat::Vec3{});
        }
    }
}

TEST(DiceTable, ALaunchRestsInTheSamePoseToTheBitWhateverWasThrownBefore) {
    const DiceLaunch& probe = dice_angular_move_V[2][1];
    const plat::Pose fresh = DiceWorld().Throw(probe).pose;

    // One world is kept through all the throws below, so state that a throw fails to reset could
    // show up as a differing bit in the probe's final pose.
    DiceWorld w;
    for (int value = 1; value <= 6; ++value)
        w.Throw(dice_angular_move_V[value - 1][0]);
    EXPECT_TRUE(SameBits(w.Throw(probe).pose, fresh));

    // A throw cut short in mid-flight, another cut short while sliding, and a die left awake.
    StartDiceThrow(w.world, w.die, dice_angular_move_V[4][3]);
    for (int i = 0; i < 30; ++i)
        w.world.StepFixed();
    StartDiceThrow(w.world, w.die, dice_angular_move_V[1][1]);
    for (int i = 0; i < 100; ++i)
        w.world.StepFixed();
    EXPECT_TRUE(SameBits(w.Throw(probe).pose, fresh));
    EXPECT_TRUE(SameBits(PredictLaunch(probe).pose, fresh));
}

TEST(DiceTable, ResettingOneBoxLeavesTheOthersWhereTheyAre) {
    DiceWorld w;
    const int other = w.world.AddBox(DieBodyDesc(), {2, 2, 0}, {});
    // The other box is set moving first, so that both its pose and its velocity have something to
    // lose if the reset reached too far.
    w.world.SetLinearVelocity(other, {0, 0, 1});
    for (int i = 0; i < 10; ++i)
        w.world.StepFixed();
    const plat::Pose before = w.world.GetPose(other);
    const plat::Vec3 v = w.world.LinearVelocity(other);
    w.world.ResetBody(w.die, kDiceStartPos, kDiceStartRotation);
    EXPECT_TRUE(SameBits(w.world.GetPose(other), before));
    EXPECT_EQ(w.world.LinearVelocity(other), v);

    w.world.RemoveBody(other);
    EXPECT_FALSE(w.world.HasBody(other));
    EXPECT_THROW(w.world.GetPose(other), std::out_of_range);
    EXPECT_EQ(w.world.AddBox(DieBodyDesc(), {2, 2, 0}, {}), other + 1);  // ids are not reused
    plat::BoxBodyDesc bad = DieBodyDesc();
    bad.margin = 0.5f;
    EXPECT_THROW(w.world.AddBox(bad, {}, {}), std::invalid_argument);
}

TEST(DiceTable, ASleepingDieWakesWhenItIsGivenAVelocity) {
    DiceWorld w;
    ASSERT_TRUE(w.Throw(dice_angular_move_V[0][0]).rested);
    const plat::Pose rest = w.world.GetPose(w.die);
    w.world.StepFixed();
    EXPECT_TRUE(SameBits(w.world.GetPose(w.die), rest));  // asleep: gravity does nothing
    w.world.SetLinearVelocity(w.die, {0, 3, 0});
    EXPECT_FALSE(w.world.IsSleeping(w.die));
    w.world.StepFixed();
    EXPECT_GT(w.world.GetPose(w.die).position.y, rest.position.y);
}

// Runs `script` on a world stepping Bullet in full and on one taking its shortcuts (replays
// and skipped sleeping steps), and holds them to the same bits after every step.
class Shortcuts : public ::testing::Test {
  protected:
    // The constructor's flag turns the shortcuts on, so live is the reference and fast is the one
    // under test.
    DiceBoardWorld live{false};
    DiceBoardWorld fast{true};
    // Both stay -1 until AddSecondBox runs, which tells Step to compare the die alone.
    int live2 = -1, fast2 = -1;  // an optional second box

    void AddSecondBox() {
        live2 = live.world.AddBox(DieBodyDesc(), {2, 0.5f, 0}, {});
        fast2 = fast.world.AddBox(DieBodyDesc(), {2, 0.5f, 0}, {});
    }
    void Step(int steps, const std::string& what) {
        for (int i = 0; i < steps; ++i) {
            live.world.StepFixed();
            fast.world.StepFixed();
            Same(live.die, fast.die, what + ", step " + std::to_string(i + 1));
            if (live2 >= 0)
                Same(live2, fast2, what + ", second box, step " + std::to_string(i + 1));
            // A failed ASSERT in Same returns from Same alone, so the loop has to look for it;
            // otherwise one divergence would be reported again at later steps.
            if (HasFatalFailure()) return;
        }
    }
    // Here a is an id in live and b the matching id in fast. Velocities and the sleep flag count
    // too, since two bodies in the same pose could still part ways on the next step.
    void Same(int a, int b, const std::string& what) {
        const plat::Vec3 va = live.world.LinearVelocity(a), vb = fast.world.LinearVelocity(b);
        const plat::Vec3 wa = live.world.AngularVelocity(a), wb = fast.world.AngularVelocity(b);
        ASSERT_TRUE(SameBits(live.world.GetPose(a), fast.world.GetPose(b)) &&
                    std::memcmp(&va, &vb, sizeof va) == 0 &&
                    std::memcmp(&wa, &wb, sizeof wa) == 0 &&
                    live.world.IsSleeping(a) == fast.world.IsSleeping(b))
            << what;
    }
    void Throw(const DiceLaunch& l) {
        StartDiceThrow(live.world, live.die, l);
        StartDiceThrow(fast.world, fast.die, l);
    }
};

TEST_F(Shortcuts, EveryLaunchOfTheTableReplaysToTheBitAsBulletStepsIt) {
    for (int value = 1; value <= 6; ++value) {
        const auto& launches = dice_angular_move_V[static_cast<size_t>(value - 1)];
        for (size_t i = 0; i < launches.size(); ++i) {
            const std::string what =
                "value " + std::to_string(value) + " launch " + std::to_string(i + 1);
            // The first throw may record, the second surely replays; both run on past the rest.
            for (int round = 0; round < 2; ++round) {
                Throw(launches[i]);
                Step(kDieRestDeadlineSteps + 30, what);
                if (HasFatalFailure()) return;
                ASSERT_TRUE(fast.world.IsSleeping(fast.die)) << what;
            }
        }
    }
    // With 23 launches thrown twice each, the second round alone accounts for 23 replays. A first
    // round that already finds a recording can only add to that, hence "at least".
    EXPECT_GE(fast.world.ReplayedThrows(), 23);
}

TEST_F(Shortcuts, ChangesInTheMiddleOfAReplayCarryOnFromTheReplayedStep) {
    const DiceLaunch& launch = dice_angular_move_V[1][2];
    for (int round = 0; round < 2; ++round) {
        // Round 0 may leave a recording behind, so that in round 1 the push after step 40 lands
        // inside a replay. From there fast has to follow the pushed velocity, not the recorded
        // path.
        Throw(launch);
        Step(40, "before the push");
        live.world.SetLinearVelocity(live.die, {0, 2, 0.5f});
        fast.world.SetLinearVelocity(fast.die, {0, 2, 0.5f});
        Step(kDieRestDeadlineSteps, "after the push");
    }
    // A sleeping die woken without a reset moves as if every sleeping step had been run.
    live.world.SetAngularVelocity(live.die, {0, 5, 0});
    fast.world.SetAngularVelocity(fast.die, {0, 5, 0});
    Step(60, "woken");

    // Another box reset while the die's throw is replayed leaves the die where the replay had it.
    AddSecondBox();
    for (int round = 0; round < 2; ++round) {
        Throw(launch);
        Step(50, "two boxes");
        live.world.ResetBody(live2, {2, 1, 0}, {});
        fast.world.ResetBody(fast2, {2, 1, 0}, {});
        Step(kDieRestDeadlineSteps, "second box reset");
    }
}

TEST(DicePlan, TurnsTheModelOnlyWhenTheLaunchWouldShowAnotherValue) {
    eng::Log::Reset();
    eng::Log::SetEcho(false);
    const DiceLaunch& launch = dice_angular_move_V[3][0];  // shows 4
    DiceThrowPlan own = PlanDiceThrow(launch, 4);
    EXPECT_FALSE(own.turned);
    EXPECT_EQ(own.modelRotation, plat::Quat{});
    EXPECT_TRUE(eng::Log::TakeLines().empty());

    for (int wanted : {1, 3}) {  // the opposite face and a neighbour
        DiceThrowPlan plan = PlanDiceThrow(launch, wanted);
        EXPECT_TRUE(plan.turned);
        EXPECT_EQ(plan.predicted.top, 4);
        // The turn multiplies from the right, so it acts in the die's own axes and leaves the
        // predicted pose alone. Wanting 3 with 4 on top takes a half turn, as opposite faces add
        // up to 7.
        EXPECT_EQ(TopFace(plan.predicted.pose.rotation * plan.modelRotation), wanted);
        // Taking the lines also empties the log, or the second pass would count two.
        auto lines = eng::Log::TakeLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("warning:", 0), 0u) << lines[0];
    }
    eng::Log::Reset();
}

}  // namespace
