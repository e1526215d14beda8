/*
 * Simulates a throw of the die and decides how a roll is drawn so that it shows the chosen value.
 * PlanDiceThrow asks PredictLaunch where a launch ends; that runs ThrowToRest in a scratch world,
 * which steps until the die sleeps and passes the final pose to DescribeDieRest. When another face
 * comes up, the plan turns the model and leaves the motion alone. Body and collider values shape
 * each prediction, so changing them can change where the table's launches land.
 */
#include "core/die_physics.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/die_faces.h"
#include "engine/log.h"

namespace {

constexpr float kWallHeight = 1.0f;
constexpr float kWallThickness = 1.0f;
constexpr float kFlatCos = 0.9994f;        // within about 2 degrees of level
constexpr float kFlatHeightSlack = 0.01f;  // centre this close to half an edge above the tiles

}  // namespace

plat::BoxBodyDesc DieBodyDesc() {
    plat::BoxBodyDesc d;
    d.halfExtents = {kDieHalfExtent, kDieHalfExtent, kDieHalfExtent};
    d.margin = 0.04f;
    d.mass = 1.0f;
    d.friction = 0.6f;
    d.restitution = 0.3f;
    d.linearDamping = 0.1f;
    d.angularDamping = 0.1f;
    d.linearSleepThreshold = 0.05f;
    d.angularSleepThreshold = 0.05f;
    d.deactivationTime = 0.3f;
    return d;
}

void AddBoardColliders(plat::PhysicsWorld& world) {
    const plat::SurfaceDesc surface{1.0f, 1.0f};
    world.SetGravity({0, -9.81f, 0});
    world.AddStaticPlane({0, 1, 0}, {0, kBoardTop, 0}, surface);

    const float h = kWallHeight / 2, t = kWallThickness / 2;
    const float wallY = kBoardTop + h;
    const float midX = (kBoardMinX + kBoardMaxX) / 2;
    // One thickness is added at each end so that the far wall also closes the corners with the
    // side walls: 7.65 / 2 + 1 is about 4.83.
    const float halfWidth = (kBoardMaxX - kBoardMinX) / 2 + kWallThickness;
    world.AddStaticBox({midX, wallY, kBoardMaxZ + t}, {}, {halfWidth, h, t}, surface);

    // The side walls run from z = -12.79, one unit behind the die's start, to 3.36, the far wall's
    // outer face.
    const float nearZ = kDiceStartPos.z - 1.0f, farZ = kBoardMaxZ + kWallThickness;
    const plat::Vec3 side{t, h, (farZ - nearZ) / 2};
    const float midZ = (nearZ + farZ) / 2;
    world.AddStaticBox({kBoardMaxX + t, wallY, midZ}, {}, side, surface);
    world.AddStaticBox({kBoardMinX - t, wallY, midZ}, {}, side, surface);
}

DiceBoardWorld::DiceBoardWorld(bool shortcuts) : world(kDiceFixedStep, shortcuts) {
    AddBoardColliders(world);
    die = world.AddBox(DieBodyDesc(), kDiceStartPos, kDiceStartRotation);
}

void StartDiceThrow(plat::PhysicsWorld& world, int dieId, const DiceLaunch& launch,
                    plat::Vec3 startPos, plat::Quat startRotation) {
    world.ResetBody(dieId, startPos, startRotation);
    world.SetAngularVelocity(dieId, launch[0]);
    world.SetLinearVelocity(dieId, launch[1]);
}

DieRest DescribeDieRest(const plat::Pose& pose) {
    DieRest r;
    r.pose = pose;
    r.top = TopFace(pose.rotation);
    float up = pose.rotation.Rotate(DieFaceAxis(r.top)).y;
    // Both tests are needed: a die leaning on an edge fails the tilt, one lying level but raised
    // fails the height. A flat die's centre is at -0.131 + 0.30 = 0.169, so about 0.159 to 0.179
    // passes.
    r.flat = up >= kFlatCos &&
             std::fabs(pose.position.y - (kBoardTop + kDieHalfExtent)) <= kFlatHeightSlack;
    const plat::Vec3& p = pose.position;
    r.onBoard = p.x >= kBoardMinX && p.x <= kBoardMaxX && p.z >= kBoardMinZ && p.z <= kBoardMaxZ;
    return r;
}

DieRest ThrowToRest(plat::PhysicsWorld& world, int dieId, const DiceLaunch& launch, int maxSteps) {
    StartDiceThrow(world, dieId, launch);
    int steps = 0;
    bool rested = false;
    // Sleep is tested only after a step, so a limit of 0 gives rested = false and steps = 0.
    while (steps < maxSteps && !rested) {
        world.StepFixed();
        ++steps;
        rested = world.IsSleeping(dieId);
    }
    // This replaces the whole result, so rested and steps must be set after it.
    DieRest r = DescribeDieRest(world.GetPose(dieId));
    r.rested = rested;
    r.steps = steps;
    return r;
}

DieRest PredictLaunch(const DiceLaunch& launch, int maxSteps) {
    // Every throw starts from a rebuilt world, so a launch always ends alike: each is thrown
    // once. The tuner tries many launches; past the table's size they are not kept.
    struct Known {
        DiceLaunch launch;
        int maxSteps;
        DieRest rest;
    };
    constexpr size_t kKept = 64;
    thread_local std::vector<Known> known;
    // The step limit is part of the key, since a shorter limit may cut the same launch off before
    // it rests.
    for (const Known& k : known)
        if (k.maxSteps == maxSteps && std::memcmp(&k.launch, &launch, sizeof launch) == 0)
            return k.rest;
    thread_local std::unique_ptr<DiceBoardWorld> scratch;
    if (!scratch) scratch = std::make_unique<DiceBoardWorld>();
    DieRest rest = ThrowToRest(scratch->world, scratch->die, launch, maxSteps);
    if (known.size() < kKept) known.push_back({launch, maxSteps, rest});
    return rest;
}

DiceThrowPlan PlanDiceThrow(const DiceLaunch& launch, int diceValue) {
    DiceThrowPlan plan;
    plan.predicted = PredictLaunch(launch);
    const std::string value = std::to_string(diceValue);
    // Without a resting pose there is no top to correct, so the model keeps the identity turn.
    if (!plan.predicted.rested) {
        eng::Log::Warning("dice: the launch for " + value + " does not come to rest");
        return plan;
    }
    if (plan.predicted.top == diceValue) return plan;
    // A diceValue outside 1 to 6 matches no top and makes this throw std::out_of_range.
    plan.modelRotation = RotationBringingOnTop(plan.predicted.top, diceValue);
    plan.turned = true;
    eng::Log::Warning("dice: the launch for " + value + " lands on " +
                      std::to_string(plan.predicted.top) + " here; the die's model is turned");
    return plan;
}
