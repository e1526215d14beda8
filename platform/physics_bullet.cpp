/*
 * Runs static colliders and dynamic boxes in a Bullet world that can be thrown away and rebuilt.
 * Shapes and settings live in StaticCollider and Box, outside the Core, so Rebuild() can save each
 * box's motion, replace the Core and create all bodies again in a fixed order. Between rebuilds
 * the Bullet bodies hold the current pose and velocity, and the copies in Box may be stale.
 * StepFixed() advances the world, then decides per box whether it falls asleep.
 */
#include "platform/physics_bullet.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace plat {

namespace {

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

btTransform MakeTransform(Vec3 position, Quat rotation) {
    Quat q = rotation.Normalized();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(position));
}

void ValidateBox(const BoxBodyDesc& d) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0; };
    float smallest = std::fmin(d.halfExtents.x, std::fmin(d.halfExtents.y, d.halfExtents.z));
    // The margin must be smaller than the smallest half extent: 0.5 with a margin of 0.04 passes,
    // 0.04 with 0.04 is refused.
    if (!positive(smallest) || !nonNegative(d.margin) || d.margin >= smallest)
        throw std::invalid_argument(
            "box body: half extents must be positive and exceed the margin");
    if (!positive(d.mass)) throw std::invalid_argument("box body: mass must be positive");
    if (!nonNegative(d.friction) || !nonNegative(d.restitution) || !nonNegative(d.linearDamping) ||
        !nonNegative(d.angularDamping) || d.linearDamping > 1 || d.angularDamping > 1 ||
        !nonNegative(d.linearSleepThreshold) || !nonNegative(d.angularSleepThreshold) ||
        !nonNegative(d.deactivationTime))
        throw std::invalid_argument("box body: material, damping or sleep setting out of range");
}

}  // namespace

// Everything Bullet keeps between steps; thrown away whole by Rebuild().
struct PhysicsWorldBullet::Core {
    // Declaration order matters: members are destroyed in reverse, so the world goes before the
    // solver, broadphase and dispatcher it points to, and the configuration goes last.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    explicit Core(Vec3 gravity) {
        // One die and a few walls: small pools, so a rebuild stays cheap.
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 32;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 32;
        config = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                          solver.get(), config.get());
        world->setGravity(ToBt(gravity));
    }
};

// The shape, transform and surface survive a rebuild; the body is made anew from them. It is
// declared last so that it is destroyed before the shape it points to.
struct PhysicsWorldBullet::StaticCollider {
    std::unique_ptr<btCollisionShape> shape;
    btTransform transform;
    SurfaceDesc surface;
    std::unique_ptr<btRigidBody> body;
};

// The description, shape and inertia are set once by AddBox() and reused for each new body.
// Transform, velocities and sleep flag are refreshed by Rebuild() just before the old body goes,
// so read the body, not these, for the current state.
struct PhysicsWorldBullet::Box {
    BoxBodyDesc desc;
    std::unique_ptr<btBoxShape> shape;
    btVector3 inertia;
    int stepsToSleep = 1;
    // State carried over a rebuild.
    btTransform transform;
    btVector3 linear{0, 0, 0};
    btVector3 angular{0, 0, 0};
    bool sleeping = false;
    int restSteps = 0;  // consecutive steps below both thresholds
    std::unique_ptr<btRigidBody> body;
};

PhysicsWorldBullet::PhysicsWorldBullet(float fixedStep) : fixedStep_(fixedStep) {
    if (!(std::isfinite(fixedStep) && fixedStep > 0))
        throw std::invalid_argument("physics: the fixed step must be positive");
    // Needs gravity_ to be initialised already, which its default in the class ensures.
    core_ = std::make_unique<Core>(gravity_);
}

PhysicsWorldBullet::~PhysicsWorldBullet() {
    // Bodies leave the world first: boxes_ and statics_ are destroyed before core_, and the world
    // would otherwise be left with pointers to dead bodies.
    for (auto& b : boxes_)
        if (b) core_->world->removeRigidBody(b->body.get());
    for (auto& s : statics_)
        core_->world->removeRigidBody(s->body.get());
}

void PhysicsWorldBullet::SetGravity(Vec3 gravity) {
    gravity_ = gravity;
    core_->world->setGravity(ToBt(gravity));
    // Bullet's world passes a new gravity on to active bodies alone, so sleeping boxes get it here
    // and fall correctly once woken.
    for (auto& b : boxes_)
        if (b) b->body->setGravity(ToBt(gravity));
}

void PhysicsWorldBullet::AddStaticToCore(StaticCollider& s) {
    // A mass of 0 makes the body immovable. Without a motion state, Bullet takes the pose from the
    // start transform set next.
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, s.shape.get());
    ci.m_startWorldTransform = s.transform;
    ci.m_friction = s.surface.friction;
    ci.m_restitution = s.surface.restitution;
    s.body = std::make_unique<btRigidBody>(ci);
    core_->world->addRigidBody(s.body.get());
}

void PhysicsWorldBullet::AddStaticPlane(Vec3 normal, Vec3 point, const SurfaceDesc& surface) {
    btVector3 n = ToBt(normal);
    if (!(n.length2() > 0)) throw std::invalid_argument("physics: plane normal must not be zero");
    // The plane constant is a distance only for a unit normal. Normal (0,2,0) through (0,3,0)
    // becomes (0,1,0) with constant 3, and the transform can stay the identity.
    n.normalize();
    auto s = std::make_unique<StaticCollider>();
    s->shape = std::make_unique<btStaticPlaneShape>(n, n.dot(ToBt(point)));
    s->transform.setIdentity();
    s->surface = surface;
    AddStaticToCore(*s);
    statics_.push_back(std::move(s));
}

void PhysicsWorldBullet::AddStaticBox(Vec3 center, Quat rotation, Vec3 halfExtents,
                                      const SurfaceDesc& surface) {
    auto s = std::make_unique<StaticCollider>();
    s->shape = std::make_unique<btBoxShape>(ToBt(halfExtents));
    s->transform = MakeTransform(center, rotation);
    s->surface = surface;
    AddStaticToCore(*s);
    statics_.push_back(std::move(s));
}

// Serves both a new box and one restored by Rebuild(), which is why velocities and the sleep flag
// are applied along with the description.
void PhysicsWorldBullet::AddBoxToCore(Box& b) {
    btRigidBody::btRigidBodyConstructionInfo ci(b.desc.mass, nullptr, b.shape.get(), b.inertia);
    ci.m_startWorldTransform = b.transform;
    ci.m_friction = b.desc.friction;
    ci.m_restitution = b.desc.restitution;
    ci.m_linearDamping = b.desc.linearDamping;
    ci.m_angularDamping = b.desc.angularDamping;
    // Bullet's own sleeping uses a process-wide timer; StepFixed() does it per body instead.
    ci.m_linearSleepingThreshold = 0;
    ci.m_angularSleepingThreshold = 0;
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setLinearVelocity(b.linear);
    b.body->setAngularVelocity(b.angular);
    // Bullet stores interpolation velocities separately, so they are set to match the restored
    // ones.
    b.body->setInterpolationLinearVelocity(b.linear);
    b.body->setInterpolationAngularVelocity(b.angular);
    core_->world->addRigidBody(b.body.get());
    // A new body starts active, so a box that slept before the rebuild has to be put back to sleep
    // explicitly.
    if (b.sleeping) b.body->forceActivationState(ISLAND_SLEEPING);
}

int PhysicsWorldBullet::AddBox(const BoxBodyDesc& desc, Vec3 position, Quat rotation) {
    ValidateBox(desc);
    auto b = std::make_unique<Box>();
    b->desc = desc;
    b->shape = std::make_unique<btBoxShape>(ToBt(desc.halfExtents));
    b->shape->setMargin(desc.margin);  // keeps the outer size
    b->shape->calculateLocalInertia(desc.mass, b->inertia);
    // 0.3 s at 1/60 s per step gives 18 steps. Taking off 1e-4 before rounding up keeps a tiny
    // excess in the division from making it 19, and a time of 0 still needs one step.
    b->stepsToSleep =
        std::max(1, static_cast<int>(std::ceil(desc.deactivationTime / fixedStep_ - 1e-4)));
    b->transform = MakeTransform(position, rotation);
    AddBoxToCore(*b);
    boxes_.push_back(std::move(b));
    return static_cast<int>(boxes_.size()) - 1;
}

PhysicsWorldBullet::Box& PhysicsWorldBullet::BoxAt(int id) const {
    if (!HasBody(id)) throw std::out_of_range("physics: no body with id " + std::to_string(id));
    return *boxes_[static_cast<size_t>(id)];
}

bool PhysicsWorldBullet::HasBody(int id) const {
    return id >= 0 && static_cast<size_t>(id) < boxes_.size() && boxes_[static_cast<size_t>(id)];
}

void PhysicsWorldBullet::RemoveBody(int id) {
    Box& b = BoxAt(id);
    core_->world->removeRigidBody(b.body.get());
    // The slot stays as null rather than being erased, so the ids of later boxes do not shift and
    // this id is not handed out again.
    boxes_[static_cast<size_t>(id)].reset();
}

void PhysicsWorldBullet::Rebuild() {
    for (auto& b : boxes_) {
        if (!b) continue;
        // Reads the state while the body still exists; the new body is built from these copies.
        b->transform = b->body->getWorldTransform();
        b->linear = b->body->getLinearVelocity();
        b->angular = b->body->getAngularVelocity();
        b->sleeping = b->body->getActivationState() == ISLAND_SLEEPING;
        core_->world->removeRigidBody(b->body.get());
        b->body.reset();
    }
    for (auto& s : statics_) {
        core_->world->removeRigidBody(s->body.get());
        s->body.reset();
    }
    // The old world is empty by now and is destroyed before its successor is built. Statics go in
    // first and boxes by id, because the order of insertion can affect the order in which Bullet
    // solves contacts.
    core_.reset();
    core_ = std::make_unique<Core>(gravity_);
    for (auto& s : statics_)
        AddStaticToCore(*s);
    for (auto& b : boxes_)
        if (b) AddBoxToCore(*b);
}

void PhysicsWorldBullet::ResetBody(int id, Vec3 position, Quat rotation) {
    Box& b = BoxAt(id);
    b.transform = MakeTransform(position, rotation);
    // Pose, velocities and activation are written to the body and not just to the Box, because
    // Rebuild() reads them back from the body and would overwrite values set in the Box alone.
    b.body->setWorldTransform(b.transform);
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->forceActivationState(ACTIVE_TAG);
    b.restSteps = 0;
    Rebuild();
}

void PhysicsWorldBullet::SetLinearVelocity(int id, Vec3 v) {
    Box& b = BoxAt(id);
    b.body->setLinearVelocity(ToBt(v));
    // Setting the velocity does not wake a sleeping body by itself. This applies to a zero
    // velocity too, and the rest count starts over so the box gets its full time before sleeping.
    b.body->activate(true);
    b.restSteps = 0;
}

void PhysicsWorldBullet::SetAngularVelocity(int id, Vec3 w) {
    Box& b = BoxAt(id);
    b.body->setAngularVelocity(ToBt(w));
    b.body->activate(true);
    b.restSteps = 0;
}

Vec3 PhysicsWorldBullet::LinearVelocity(int id) const {
    return FromBt(BoxAt(id).body->getLinearVelocity());
}

Vec3 PhysicsWorldBullet::AngularVelocity(int id) const {
    return FromBt(BoxAt(id).body->getAngularVelocity());
}

Pose PhysicsWorldBullet::GetPose(int id) const {
    // This is the simulated pose itself, not an interpolated one, so it matches the last completed
    // step.
    const btTransform& t = BoxAt(id).body->getWorldTransform();
    btQuaternion q = t.getRotation();
    return {FromBt(t.getOrigin()), Quat(q.x(), q.y(), q.z(), q.w())};
}

bool PhysicsWorldBullet::IsSleeping(int id) const {
    return BoxAt(id).body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorldBullet::StepFixed() {
    // No sub-stepping and no interpolation: one call is one step of exactly fixedStep_.
    core_->world->stepSimulation(fixedStep_, 0, fixedStep_);
    for (auto& b : boxes_) {
        if (!b) continue;
        btRigidBody& body = *b->body;
        if (body.getActivationState() == ISLAND_SLEEPING) {
            // A box that is woken later by a contact starts counting from zero.
            b->restSteps = 0;
            continue;
        }
        float lt = b->desc.linearSleepThreshold, at = b->desc.angularSleepThreshold;
        // Squared speeds are compared with squared thresholds, 0.05 becoming 0.0025, which saves
        // the root. The comparison is strict, so a threshold of 0 keeps the box from ever falling
        // asleep here.
        bool slow = body.getLinearVelocity().length2() < lt * lt &&
                    body.getAngularVelocity().length2() < at * at;
        b->restSteps = slow ? b->restSteps + 1 : 0;
        // With 18 steps required, 17 slow steps followed by a fast one start the count again, so a
        // box pausing briefly on an edge is not frozen there.
        if (b->restSteps < b->stepsToSleep) continue;
        b->restSteps = 0;
        body.forceActivationState(ISLAND_SLEEPING);
        // Clears the small speed left below the threshold, so a sleeping box reads as exactly
        // still and does not resume that drift when woken.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
    }
}

}  // namespace plat
