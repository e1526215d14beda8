#pragma once
// The die and the board as the physics sees them, shared by the game scene, the launch tuner,
// the tests and the benchmarks, so that a throw predicted here is the throw the game makes.
//
// Set-up (Bullet, single precision):
//   die: box of edge 0.6 (half extent 0.30 with a 0.04 collision margin inside it), mass 1,
//        friction 0.6, restitution 0.3, linear and angular damping 0.1; it sleeps after 0.3 s
//        below 0.05 m/s and 0.05 rad/s, which sets both velocities to exactly zero;
//   board: an endless ground plane at the tiles' top (y = -0.131), reaching in front of the
//        board where the die first lands; walls 1.0 high and 1.0 thick just outside the tiles
//        at the far (+z) edge and at both side (x) edges, the side walls running forward to
//        the die's start; static surfaces have friction and restitution 1, so contacts
//        (which multiply) take the die's values;
//   gravity 9.81 down; one fixed step of 1/60 s of game time, no sub-steps.
#include "core/dice_launches.h"
#include "platform/desktop/physics_bullet.h"
#include "platform/physics.h"
#include "platform/pure/math.h"

inline constexpr plat::Vec3 kDiceStartPos{0.18f, 3.04f, -11.79f};
inline constexpr plat::Quat kDiceStartRotation{0.5f, -0.5f, 0.5f, 0.0f};  // as stored

inline constexpr float kDieHalfExtent = 0.30f;
inline constexpr float kBoardTop = -0.131f;  // the tiles' top, where the pawn stands
// The tiles' outline: tile centres span x -3.27522..3.42 and z -5.14..1.86, half a pitch around.
inline constexpr float kBoardMinX = 3.42f - 7.5f * 0.95646f;
inline constexpr float kBoardMaxX = 3.42f + 0.5f * 0.95646f;
inline constexpr float kBoardMinZ = -2.14f - 3.5f;
inline constexpr float kBoardMaxZ = -2.14f + 4.5f;

inline constexpr float kDiceFixedStep = 1.0f / 60.0f;
inline constexpr int kDieRestDeadlineSteps = 240;  // 4 s: every launch of the table rests by then

plat::BoxBodyDesc DieBodyDesc();
// Gravity, ground and walls, always added in the same order.
void AddBoardColliders(plat::PhysicsWorld& world);

// A world of its own holding the board and the die at its start pose.
struct DiceBoardWorld {
    plat::PhysicsWorldBullet world;
    int die = -1;
    explicit DiceBoardWorld(bool shortcuts = true);
};

// Puts the die at its start pose with no memory of earlier throws, then gives it the launch's
// angular velocity and then its linear velocity, as a roll does.
void StartDiceThrow(plat::PhysicsWorld& world, int dieId, const DiceLaunch& launch,
                    plat::Vec3 startPos = kDiceStartPos,
                    plat::Quat startRotation = kDiceStartRotation);

struct DieRest {
    bool rested = false;  // fell asleep within the step limit
    int steps = 0;        // fixed steps taken
    plat::Pose pose;
    int top = 0;           // TopFace(pose.rotation)
    bool flat = false;     // a face lies on the ground
    bool onBoard = false;  // the centre is over the tiles' outline
};

// Where and how a die lies (fills everything but rested and steps).
DieRest DescribeDieRest(const plat::Pose& pose);

// Throws in `world` and steps until the die sleeps or maxSteps have run.
DieRest ThrowToRest(plat::PhysicsWorld& world, int dieId, const DiceLaunch& launch, int maxSteps);

// The same throw in a scratch world of this thread (built once, reset for every throw); the
// rest of each launch is worked out once per thread and remembered.
DieRest PredictLaunch(const DiceLaunch& launch, int maxSteps = 20 * 60);

// What a roll of `diceValue` with `launch` should draw: the die's model turned by
// modelRotation (in the die's own axes, from the start of the throw) so that the chosen value
// ends on top even where this machine's arithmetic makes the launch land otherwise.
struct DiceThrowPlan {
    DieRest predicted;
    plat::Quat modelRotation;  // identity when the launch already ends on diceValue
    bool turned = false;
};
// Logs a warning whenever the model has to be turned or the throw would not come to rest.
DiceThrowPlan PlanDiceThrow(const DiceLaunch& launch, int diceValue);
