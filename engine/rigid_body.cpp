#include "engine/rigid_body.h"

#include <cmath>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace eng {

plat::PhysicsWorld* RigidBody::world() const {
    return scene().services().physics;
}

bool RigidBody::MovedByCode() const {
    return transform()->PoseVersion() != poseVersion_;
}

void RigidBody::FollowTransform() {
    if (id_ < 0 || !MovedByCode()) return;
    poseVersion_ = transform()->PoseVersion();
    world()->ResetBody(id_, transform()->position(), transform()->rotation());
}

void RigidBody::OnEnable() {
    plat::PhysicsWorld* w = world();
    if (!w) {
        Log::Error("RigidBody on " + gameObject()->name() + ": the scene has no physics world");
        return;
    }
    if (std::fabs(w->FixedStep() - static_cast<float>(scene().time().fixedDeltaTime)) > 1e-6f)
        Log::Warning("RigidBody: the physics world's step differs from the scene's fixed step");
    poseVersion_ = transform()->PoseVersion();
    posed_ = false;
    id_ = w->AddBox(desc, transform()->position(), transform()->rotation());
    scene().RegisterPhysicsParticipant(this);
}

void RigidBody::OnDisable() {
    scene().UnregisterPhysicsParticipant(this);
    if (id_ >= 0) world()->RemoveBody(id_);
    id_ = -1;
}

Vec3 RigidBody::velocity() const {
    return id_ < 0 || MovedByCode() ? Vec3{} : world()->LinearVelocity(id_);
}

Vec3 RigidBody::angularVelocity() const {
    return id_ < 0 || MovedByCode() ? Vec3{} : world()->AngularVelocity(id_);
}

void RigidBody::SetVelocity(Vec3 v) {
    if (id_ < 0) return;
    FollowTransform();
    world()->SetLinearVelocity(id_, v);
}

void RigidBody::SetAngularVelocity(Vec3 w) {
    if (id_ < 0) return;
    FollowTransform();
    world()->SetAngularVelocity(id_, w);
}

bool RigidBody::IsSleeping() const {
    return id_ >= 0 && !MovedByCode() && world()->IsSleeping(id_);
}

void RigidBody::OnBeforePhysicsStep() {
    FollowTransform();
}

bool RigidBody::PhysicsQuiet() const {
    if (id_ < 0) return false;
    const plat::PhysicsWorld* w = world();
    return !MovedByCode() && posed_ && w->PoseStamp() == posedStamp_ && !transform()->parent() &&
           w->Idle();
}

// Once a frame, not after every step: nothing reads the transform between a frame's steps.
void RigidBody::OnPhysicsStepsDone() {
    if (id_ < 0) return;
    plat::PhysicsWorld* w = world();
    Transform* t = transform();
    // A sleeping die is not stepped: the same pose would be written again, to the bit. A move
    // by code resets the body before the step, which changes the stamp; a child's local pose
    // also depends on its parent, so only a root skips.
    const uint64_t stamp = w->PoseStamp();
    if (posed_ && stamp == posedStamp_ && !t->parent()) return;
    plat::Pose p = w->GetPose(id_);
    t->SetPoseFromPhysics(p.position, p.rotation);
    posed_ = true;
    posedStamp_ = stamp;
}

}  // namespace eng
