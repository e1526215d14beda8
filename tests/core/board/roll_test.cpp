// The roll in the scene: the guard, and the die that always shows the value chosen (the choice
// itself is the rule's, core/board_rules_test.cpp).
#include <gtest/gtest.h>

#include <cstring>

#include "app/driver/die.h"
#include "core/dice_launches.h"
#include "core/die_faces.h"
#include "core/die_physics.h"
#include "core/die_pose.h"
#include "engine/log.h"
#include "engine/rigid_body.h"
#include "engine/time.h"
#include "shared/tile_kind.h"
#include "tests/core/board/board_fixture.h"

namespace boardtest {
namespace {

class RollTest : public BoardFixture {
  protected:
    // Throws `launch` from the start pose, as a roll does, and runs frames until the die rests.
    void Throw(const DiceLaunch& launch, const std::function<double()>& frameTime) {
        // Pose and both velocities are all overwritten, so a throw starts alike whatever the one
        // before it left behind.
        gm->dice_Trans->SetPosition(GameManager::dice_StartPos);
        gm->dice_Trans->SetRotation(GameManager::dice_StartRotation);
        // A launch is a pair: element 0 is the spin, element 1 the linear velocity.
        gm->dice_Rig->SetAngularVelocity(launch[0]);
        gm->dice_Rig->SetVelocity(launch[1]);
        eng::Time::SetTimeScale(5);
        // The limit is in game seconds. A die still moving by then ends the loop without a
        // failure, so a caller that cares has to check DieAtRest itself.
        const double until = eng::Time::time() + 20;
        do
            Frame(frameTime());
        while (!DieAtRest(*gm) && eng::Time::time() < until);
    }
    // Runs a whole roll from the button's side; false when it never ends.
    bool Roll() {
        gm->canRollDice = true;
        gm->canGetExtraBonus = false;
        // The scale is moved off 2 first, because the wait below takes 2 as the sign that the roll
        // is over. A 2 left by the previous roll could end that wait at once.
        eng::Time::SetTimeScale(5);
        gm->RollDice();
        // The guard has to drop inside the call itself, before a frame has run.
        EXPECT_FALSE(gm->canRollDice);
        FramesWhile([] { return eng::Time::timeScale() != 2; }, 5000);
        return eng::Time::timeScale() == 2;
    }
};

TEST_F(RollTest, NoRollWhileOneIsUnderWay) {
    Build();
    gm->canRollDice = false;
    const eng::Vec3 diePos{1, 2, 3};
    gm->dice_Trans->SetPosition(diePos);
    // The copy is a witness: its next number equals the shared generator's next number as long as
    // the refused roll drew nothing.
    plat::Random before = random;
    const size_t routines = scene->routines().Count();
    gm->RollDice();
    EXPECT_EQ(random.NextU64(), before.NextU64()) << "a draw was made";
    EXPECT_EQ(gm->dice_Trans->position(), diePos);
    EXPECT_EQ(scene->routines().Count(), routines);
    EXPECT_FALSE(gm->canRollDice);
}

TEST_F(RollTest, EveryRollShowsOnTheDieTheStepsThePawnTakes) {
    Build(5);
    for (int roll = 0; roll < 25; ++roll) {
        const int from = gm->currentStep;
        ASSERT_TRUE(Roll()) << "roll " << roll;
        // A finished lap puts currentStep back to 0, which counts as 28 here: a roll from 25 that
        // ends on 0 took 28 - 25 = 3 steps.
        const int steps = (gm->currentStep == 0 ? 28 : gm->currentStep) - from;
        const auto state = DieState(*gm);
        EXPECT_EQ(state["top"], steps) << "roll " << roll << " from " << from;
        EXPECT_TRUE(state["resting"].get<bool>());
        const DieRest rest =
            DescribeDieRest({gm->dice_Trans->position(), gm->dice_Trans->rotation().Normalized()});
        EXPECT_TRUE(rest.flat && rest.onBoard) << "roll " << roll;
    }
    for (const std::string& line : TakeLog())
        EXPECT_EQ(line.find("RollDice"), std::string::npos) << line;
}

TEST_F(RollTest, EveryLaunchOfTheTableShowsItsFaceInTheGame) {
    Build();
    for (int face = 1; face <= 6; ++face) {
        // Faces run from 1 to 6, the table's rows from 0 to 5.
        const auto& launches = dice_angular_move_V[size_t(face - 1)];
        for (size_t k = 0; k < launches.size(); ++k) {
            Throw(launches[k], [] { return kFrame; });
            EXPECT_TRUE(DieAtRest(*gm)) << face << "/" << k;
            const DieRest rest = DescribeDieRest(
                {gm->dice_Trans->position(), gm->dice_Trans->rotation().Normalized()});
            EXPECT_EQ(rest.top, face) << "launch " << k;
            EXPECT_TRUE(rest.flat && rest.onBoard) << face << "/" << k;
        }
    }
}

TEST_F(RollTest, AThrowRestsInTheSamePoseWhateverTheFramePacing) {
    Build();
    const DiceLaunch& probe = dice_angular_move_V[4][2];
    Throw(probe, [] { return kFrame; });
    const eng::Vec3 pos = gm->dice_Trans->position();
    const eng::Quat rot = gm->dice_Trans->rotation();

    // Other throws first, then frames of 2 to 60 ms.
    Throw(dice_angular_move_V[0][0], [] { return kFrame; });
    // The fixed seed gives the same uneven frames on each run, so a failure can be repeated.
    plat::Random pacing(99);
    Throw(probe, [&] { return double(pacing.Range(0.002f, 0.06f)); });
    const eng::Vec3 pos2 = gm->dice_Trans->position();
    const eng::Quat rot2 = gm->dice_Trans->rotation();
    // Bytes are compared, not values within a tolerance: a difference in the last bit of one
    // coordinate already fails.
    EXPECT_EQ(std::memcmp(&pos, &pos2, sizeof pos), 0);
    EXPECT_EQ(std::memcmp(&rot, &rot2, sizeof rot), 0);
}

// Keeps the die spinning on the spot, so that it never rests.
class Spinner : public eng::Component {
  public:
    GameManager* gm = nullptr;
    // Cleared once the die has been set down; left on, it would start the die spinning again and
    // spoil the pose checked afterwards.
    bool on = true;
    void Update() override {
        if (on) gm->dice_Rig->SetAngularVelocity({0, 4, 0});
    }
};

TEST_F(RollTest, ADieThatNeverRestsIsSetDownAfterTwentySecondsAndTheWalkGoesOn) {
    Build(21);
    auto* spinner = scene->CreateObject("Spinner")->AddComponent<Spinner>();
    spinner->gm = gm;
    eng::Time::SetTimeScale(5);
    const double thrown = eng::Time::time();
    gm->RollDice();
    double setDownAt = -1;
    int shown = 0;
    FramesWhile(
        [&] {
            for (const std::string& line : TakeLog())
                if (setDownAt < 0 && line.find("did not come to rest") != std::string::npos) {
                    setDownAt = eng::Time::time();
                    spinner->on = false;
                    // Read in the frame of the set-down, to be compared with the tile the pawn
                    // reaches and with the die after the walk.
                    shown = DieTopValue(*gm);
                    EXPECT_EQ(line.rfind("error:", 0), 0u) << line;
                }
            return setDownAt < 0;
        },
        2000);
    ASSERT_GE(setDownAt, 0) << "never set down";
    EXPECT_GE(setDownAt - thrown, 20 - 1e-6);
    // The log is looked at once per frame, and a frame at scale 5 lasts kFrame * 5 game seconds,
    // so the message may be seen up to that much after the 20 seconds.
    EXPECT_LT(setDownAt - thrown, 20 + kFrame * 5);
    const DieRest rest =
        DescribeDieRest({gm->dice_Trans->position(), gm->dice_Trans->rotation().Normalized()});
    EXPECT_TRUE(rest.flat && rest.onBoard);

    FramesWhile([] { return eng::Time::timeScale() != 2; }, 600);
    EXPECT_EQ(eng::Time::timeScale(), 2);
    // The walk starts from tile 0, so the tile it ends on is the number of steps the die showed.
    EXPECT_EQ(gm->currentStep, shown);
    EXPECT_EQ(DieTopValue(*gm), shown);
}

}  // namespace
}  // namespace boardtest
