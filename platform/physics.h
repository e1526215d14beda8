#pragma once
// Rigid-body physics as the engine sees it: static planes and boxes that never move, dynamic
// boxes driven by velocities only, stepped at a fixed step of game time. Bodies are named by
// the ids AddBox() hands out; an id that names no body throws std::out_of_range (a caller's
// bug, not a game situation).
#include <cstdint>

#include "platform/pure/math.h"

namespace plat {

// A dynamic box. Sleeping: once both speeds stay below their thresholds for deactivationTime,
// the body sleeps and both velocities become exactly zero.
struct BoxBodyDesc {
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // outer size, margin included
    float margin = 0.04f;
    float mass = 1.0f;
    float friction = 0.5f;
    float restitution = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float linearSleepThreshold = 0.05f;   // m/s
    float angularSleepThreshold = 0.05f;  // rad/s
    float deactivationTime = 0.3f;        // s of game time
};

// Surface of a static collider. Contacts combine by product, so a value of 1 leaves the
// moving body's own friction or restitution in force.
struct SurfaceDesc {
    float friction = 1.0f;
    float restitution = 1.0f;
};

struct Pose {
    Vec3 position;
    Quat rotation;  // unit length
};

class PhysicsWorld {
  public:
    virtual ~PhysicsWorld() = default;

    virtual void SetGravity(Vec3 gravity) = 0;
    // The half-space below the plane through `point` with normal `normal` is solid.
    virtual void AddStaticPlane(Vec3 normal, Vec3 point, const SurfaceDesc& surface) = 0;
    virtual void AddStaticBox(Vec3 center, Quat rotation, Vec3 halfExtents,
                              const SurfaceDesc& surface) = 0;

    // A new awake box at rest in the given pose (the rotation is normalised). Ids start at 0
    // and are never reused.
    virtual int AddBox(const BoxBodyDesc& desc, Vec3 position, Quat rotation) = 0;
    virtual void RemoveBody(int id) = 0;
    virtual bool HasBody(int id) const = 0;

    // Puts the body in the pose at rest and awake and wipes everything the world remembers
    // from earlier steps (contacts, caches, sleep timers), so that what follows depends only
    // on this pose and the velocities set next. Other bodies keep their pose and velocities.
    virtual void ResetBody(int id, Vec3 position, Quat rotation) = 0;

    // Setting a velocity wakes the body.
    virtual void SetLinearVelocity(int id, Vec3 v) = 0;
    virtual void SetAngularVelocity(int id, Vec3 w) = 0;  // rad/s, world axes
    virtual Vec3 LinearVelocity(int id) const = 0;
    virtual Vec3 AngularVelocity(int id) const = 0;
    virtual Pose GetPose(int id) const = 0;
    // Changes whenever anything may have moved a body (a step that ran, a reset, a change);
    // while it stays the same, every pose reads the same to the bit.
    virtual uint64_t PoseStamp() const = 0;
    virtual bool IsSleeping(int id) const = 0;

    // Advances the world by exactly FixedStep() seconds of game time.
    virtual void StepFixed() = 0;
    // True when StepFixed() would change nothing at all (every body at rest).
    virtual bool Idle() const { return false; }
    virtual float FixedStep() const = 0;
};

}  // namespace plat
