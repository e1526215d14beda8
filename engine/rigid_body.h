#pragma once
// A dynamic box in the scene's physics world (plat::Services::physics), driven by velocities.
// After a frame's fixed steps the body's pose is written to the transform. When code sets the
// transform's position or rotation, the body is reset to that pose, at rest, with no memory
// of earlier motion: at the next velocity change or before the next fixed step, whichever
// comes first, so that "place, then launch" keeps its order.
//
// The body lives while the object is active. The world must outlive the scene's teardown;
// a scene destroyed without hooks leaves its bodies to the world's own end.
#include <cstdint>

#include "engine/component.h"
#include "engine/types.h"
#include "platform/physics.h"

namespace eng {

class RigidBody : public Component {
  public:
    // Shape and material; set before the object is first enabled (a builder does).
    plat::BoxBodyDesc desc;

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(Vec3 w);
    bool IsSleeping() const;

    // The world's id of the body, or -1 while there is none.
    int bodyId() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnBeforePhysicsStep() override;
    void OnPhysicsStepsDone() override;
    bool PhysicsQuiet() const override;

  private:
    plat::PhysicsWorld* world() const;
    bool MovedByCode() const;
    void FollowTransform();

    int id_ = -1;
    uint64_t poseVersion_ = 0;
    bool posed_ = false;  // the transform holds the world's pose as of posedStamp_
    uint64_t posedStamp_ = 0;
};

}  // namespace eng
