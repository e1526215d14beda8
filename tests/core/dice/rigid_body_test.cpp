/*
 * Drives the die through the engine's rigid body and a scene's frame loop, and holds the result to
 * the bare physics prediction. The scene turns uneven frames into fixed physics steps, which is
 * why pacing must not change the resting pose. The later tests cover the ties between transform
 * and body: moves made by code, deactivation, a moving parent and a scene with no physics world.
 */
#include "engine/rigid_body.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "core/dice_launches.h"
#include "core/die_physics.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "platform/desktop/physics_bullet.h"
#include "platform/services.h"

namespace {

bool SameBits(const plat::Pose& a, eng::Transform* t) {
    eng::Vec3 p = t->position();
    eng::Quat q = t->rotation();
    return std::memcmp(&a.position, &p, sizeof p) == 0 &&
           std::memcmp(&a.rotation, &q, sizeof q) == 0;
}

// A scene with the board's colliders and the die, stepped like the game's frame loop.
struct DieScene {
    // Declared before the scene so that it is destroyed after it; the scene keeps a pointer to
    // this world and steps it.
    plat::PhysicsWorldBullet world{kDiceFixedStep};
    plat::Services services;
    std::unique_ptr<eng::Scene> scene;
    eng::GameObject* die = nullptr;
    eng::RigidBody* body = nullptr;

    DieScene() {
        AddBoardColliders(world);
        services.physics = &world;
        scene = std::make_unique<eng::Scene>(services);
        scene->SetPhysicsStep([this] { world.StepFixed(); });
        // At scale 5 a frame of 1/60 s covers 5/60 s of scene time, so one frame runs several
        // fixed steps.
        scene->time().timeScale = 5;
        die = scene->CreateObject("Dice");
        eng::Scene::BuildScope build(*scene);
        body = die->AddComponent<eng::RigidBody>();
        body->desc = DieBodyDesc();
    }

    // Places the die and launches it as the roll does; frames of the given real lengths, in
    // turn, until both velocities are zero or maxFrames have run.
    void Throw(const DiceLaunch& l, std::initializer_list<double> frames, int maxFrames = 5000) {
        // Place first, then launch: moving the transform resets the body, which would wipe out
        // velocities set earlier.
        die->transform()->SetPosition(kDiceStartPos);
        die->transform()->SetRotation(kDiceStartRotation);
        body->SetAngularVelocity(l[0]);
        body->SetVelocity(l[1]);
        int n = 0;
        auto frame = frames.begin();
        // The list of frame lengths must not be empty, as the first is read before any check.
        do {
            scene->Step(*frame);
            if (++frame == frames.end()) frame = frames.begin();
            ++n;
        } while (
            (body->velocity().SqrMagnitude() > 0 || body->angularVelocity().SqrMagnitude() > 0) &&
            n < maxFrames);
    }
};

TEST(DieRigidBody, AThrowRestsInThePredictedPoseWhateverTheFramePacingAndEarlierThrows) {
    const DiceLaunch& launch = dice_angular_move_V[4][2];
    const plat::Pose predicted = PredictLaunch(launch).pose;

    DieScene steady;
    steady.Throw(launch, {1.0 / 60});
    EXPECT_TRUE(SameBits(predicted, steady.die->transform()));
    EXPECT_TRUE(steady.body->IsSleeping());

    DieScene ragged;
    ragged.Throw(dice_angular_move_V[0][1], {1.0 / 60});
    ragged.scene->time().timeScale = 2;
    // Forty frames are 20 pairs of 0.035 s, or 0.7 s, which scale 2 makes 1.4 s of scene time.
    ragged.Throw(dice_angular_move_V[5][0], {0.031, 0.004}, 40);  // cut short while tumbling
    ragged.scene->time().timeScale = 5;
    // At scale 5 the 0.0003 s frame adds 0.0015 s, less than a fixed step, while the 0.2 s frame
    // asks for a whole second. The steps fall unevenly over the frames, yet the resting pose has
    // to match.
    ragged.Throw(launch, {0.05, 0.0021, 1.0 / 60, 0.2, 0.011, 0.0003, 0.034});
    EXPECT_TRUE(SameBits(predicted, ragged.die->transform()));
}

TEST(DieRigidBody, CodeThatMovesTheDieResetsItsBodyBeforeTheNextStep) {
    DieScene s;
    s.Throw(dice_angular_move_V[2][0], {1.0 / 60});
    s.body->SetVelocity({1, 0, 0});
    s.scene->Step(1.0 / 60);
    ASSERT_GT(s.body->velocity().SqrMagnitude(), 0);

    s.die->transform()->SetPosition({1, 2, -3});
    EXPECT_EQ(s.body->velocity(), eng::Vec3{});  // reads as what the next step will start from
    EXPECT_FALSE(s.body->IsSleeping());
    s.scene->time().timeScale = 1;
    s.scene->Step(1.0 / 60);  // one fixed step from rest at the new place: falls g/60²
    // For g = 9.81 the fall is about 0.0027, well inside the 0.01 allowed.
    eng::Vec3 p = s.die->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.z, -3, 1e-5);
    EXPECT_LT(p.y, 2.0f);
    EXPECT_GT(p.y, 2.0f - 0.01f);
    EXPECT_LT(s.body->velocity().y, 0);

    const int id = s.body->bodyId();
    s.die->SetActive(false);
    EXPECT_FALSE(s.world.HasBody(id));
    s.die->SetActive(true);
    // The id is read anew, because a body added again gets a new one.
    EXPECT_TRUE(s.world.HasBody(s.body->bodyId()));
}

TEST(DieRigidBody, ASleepingDieFollowsCodeAndKeepsItsWorldPoseWhenItsParentMoves) {
    DieScene s;
    s.Throw(dice_angular_move_V[2][0], {1.0 / 60});
    ASSERT_TRUE(s.body->IsSleeping());
    s.die->transform()->SetPosition({1, 2, -3});
    s.scene->time().timeScale = 1;
    s.scene->Step(1.0 / 60);
    eng::Vec3 p = s.die->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.z, -3, 1e-5);
    EXPECT_LT(p.y, 2.0f);

    s.scene->time().timeScale = 5;
    s.Throw(dice_angular_move_V[3][1], {1.0 / 60});
    ASSERT_TRUE(s.body->IsSleeping());
    const eng::Vec3 rest = s.die->transform()->position();
    eng::GameObject* cup = s.scene->CreateObject("Cup");
    s.die->transform()->SetParent(cup->transform());
    // Moving the parent carries the child's transform along; after the next step the die has to be
    // back at its resting place in the world.
    cup->transform()->SetPosition({0.5f, 0, 0});
    s.scene->Step(1.0 / 60);
    p = s.die->transform()->position();
    EXPECT_NEAR(p.x, rest.x, 1e-5);
    EXPECT_NEAR(p.y, rest.y, 1e-5);
    EXPECT_NEAR(p.z, rest.z, 1e-5);
}

TEST(DieRigidBody, WithoutAPhysicsWorldTheBodyIsInertAndTheFaultIsLogged) {
    eng::Log::Reset();
    eng::Log::SetEcho(false);
    eng::Scene scene;
    eng::GameObject* go = scene.CreateObject("Dice");
    auto* body = go->AddComponent<eng::RigidBody>();
    body->SetVelocity({1, 2, 3});
    EXPECT_EQ(body->velocity(), eng::Vec3{});
    EXPECT_EQ(body->bodyId(), -1);
    // Adding the body and then using it must leave one line in all, not one for each call.
    auto lines = eng::Log::TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("error:", 0), 0u);
    eng::Log::Reset();
}

}  // namespace
