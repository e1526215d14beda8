/*
 * Steps boxes against fixed planes and boxes in a Bullet world, and replays a run already computed
 * instead of simulating it again. ResetBody() saves each box's state and rebuilds the world. With
 * shortcuts on, the first step after that looks up the bytes of the start in a process-wide cache,
 * then either replays the stored states or records new ones until all boxes sleep. During a replay
 * Bullet's bodies stay where the replay began, so the getters ask Replayed() first, and a change
 * must go through BeforeChange() before it touches a body.
 */
#include "platform/desktop/physics_bullet.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace plat {

namespace {

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

Pose PoseOf(const btTransform& t) {
    btQuaternion q = t.getRotation();
    return {FromBt(t.getOrigin()), Quat(q.x(), q.y(), q.z(), q.w())};
}

btTransform MakeTransform(Vec3 position, Quat rotation) {
    Quat q = rotation.Normalized();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(position));
}

// The margin must stay strictly below the smallest half extent: with half extents of 0.5, a margin
// of 0.04 passes and one of 0.5 throws. Zero is accepted for friction, restitution, damping and
// the sleep settings, but not for the mass.
void ValidateBox(const BoxBodyDesc& d) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0; };
    float smallest = std::fmin(d.halfExtents.x, std::fmin(d.halfExtents.y, d.halfExtents.z));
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

// Copies the value's raw bytes, so two keys match only when the bits do: 0.0f and -0.0f give
// different keys. It suits plain values only; a type holding pointers would put addresses in the
// key.
template <class T>
void Append(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}
// Goes component by component because btVector3 stores a fourth number that is no part of the
// vector and must not tell two equal starts apart.
void Append(std::string& key, const btVector3& v) {
    Append(key, v.x());
    Append(key, v.y());
    Append(key, v.z());
}
void Append(std::string& key, const btTransform& t) {
    for (int r = 0; r < 3; ++r)
        Append(key, t.getBasis()[r]);
    Append(key, t.getOrigin());
}

// A throw rarely takes more than a few seconds to settle; one that does is not kept.
constexpr int kMaxRecordedSteps = 20 * 60;
// The game's launch table needs a few dozen; tools that try thousands of launches stop adding.
constexpr size_t kMaxTrajectories = 128;

}  // namespace

// What a box carries over a rebuild, and what a replay holds for it after each step.
struct PhysicsWorldBullet::BoxState {
    btTransform transform = btTransform::getIdentity();
    btVector3 linear{0, 0, 0};
    btVector3 angular{0, 0, 0};
    bool sleeping = false;
    int restSteps = 0;  // consecutive steps below both thresholds
};

// Every box's state after each step, box slots by id (removed ones included), until every
// box sleeps.
struct PhysicsWorldBullet::Trajectory {
    // The number of ids at the start of the recording; the states of one step lie together, one
    // per id.
    size_t slots = 0;
    std::vector<BoxState> states;
    std::vector<Pose> poses;  // of each state, so that a replay converts no rotation
    int Steps() const { return slots ? static_cast<int>(states.size() / slots) : 0; }
};

namespace {

// Shared by every world of the process: the game's world and the prediction's scratch world
// start their throws alike. Entries are Trajectory objects.
struct TrajectoryCache {
    std::mutex mutex;
    // Held as const void because Trajectory is a private type of PhysicsWorldBullet; StepFixed()
    // casts it back. A stored trajectory is not changed again, so a replay reads it without the
    // lock.
    std::unordered_map<std::string, std::shared_ptr<const void>> byStart;
};
TrajectoryCache& Trajectories() {
    static TrajectoryCache cache;
    return cache;
}

}  // namespace

// Everything Bullet keeps between steps; Rebuild() makes the world in it anew.
struct PhysicsWorldBullet::Core {
    // Each member uses those above it. Members are destroyed in reverse order, so the world goes
    // before the solver, broadphase, dispatcher and configuration it points to.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    Core(Vec3 gravity, bool shortcuts) {
        {
            Spare& spare = Spares();
            std::lock_guard<std::mutex> lock(spare.mutex);
            // The two move as a pair, since the dispatcher points to its configuration. The spare
            // is left null, so a second world made while the first still lives builds its own.
            config = std::move(spare.config);
            dispatcher = std::move(spare.dispatcher);
        }
        if (!config) {
            // One die and a few walls: small pools, so a rebuild stays cheap.
            btDefaultCollisionConstructionInfo info;
            info.m_defaultMaxPersistentManifoldPoolSize = 32;
            info.m_defaultMaxCollisionAlgorithmPoolSize = 32;
            config = std::make_unique<btDefaultCollisionConfiguration>(info);
            dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        }
        Fresh(gravity, shortcuts);
    }

    // The tables go to the next world of the process (autoplay makes one a session), for the
    // reason Fresh() keeps them.
    ~Core() {
        world.reset();
        solver.reset();
        broadphase.reset();
        // Manifolds still held mean the dispatcher carries contact state of this world, so the
        // pair is destroyed with the Core and not passed on.
        if (dispatcher->getNumManifolds() > 0) return;
        Spare& spare = Spares();
        std::lock_guard<std::mutex> lock(spare.mutex);
        // The dispatcher is replaced first: an older spare dispatcher must go before the
        // configuration it points to.
        spare.dispatcher = std::move(dispatcher);
        spare.config = std::move(config);
    }

    // The tables a world of the process left for the next one.
    struct Spare {
        std::mutex mutex;
        std::unique_ptr<btDefaultCollisionConfiguration> config;
        std::unique_ptr<btCollisionDispatcher> dispatcher;
    };
    static Spare& Spares() {
        static Spare spare;
        return spare;
    }

    // A new world with nothing in it. The collision configuration and the dispatcher hold no
    // state of a world once every body is gone (only their tables of algorithms, slow to
    // build), so they stay.
    void Fresh(Vec3 gravity, bool shortcuts) {
        // The old world goes first, because it points to the solver and the broadphase.
        world.reset();
        solver.reset();
        broadphase.reset();
        if (dispatcher->getNumManifolds() > 0)
            dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                          solver.get(), config.get());
        world->setGravity(ToBt(gravity));
        // Static bodies never move, so their bounds stay as they were added.
        world->setForceUpdateAllAabbs(!shortcuts);
    }
};

// Keeps the shape, pose and surface beside the body, so that Rebuild() can make the body again.
// The body comes last so that it is destroyed before the shape it points to.
struct PhysicsWorldBullet::StaticCollider {
    std::unique_ptr<btCollisionShape> shape;
    btTransform transform;
    SurfaceDesc surface;
    std::unique_ptr<btRigidBody> body;
};

struct PhysicsWorldBullet::Box {
    BoxBodyDesc desc;
    std::unique_ptr<btBoxShape> shape;
    btVector3 inertia;
    int stepsToSleep = 1;
    BoxState state;  // carried over a rebuild; restSteps is always current
    std::unique_ptr<btRigidBody> body;
};

PhysicsWorldBullet::PhysicsWorldBullet(float fixedStep, bool shortcuts)
    : fixedStep_(fixedStep), shortcuts_(shortcuts) {
    if (!(std::isfinite(fixedStep) && fixedStep > 0))
        throw std::invalid_argument("physics: the fixed step must be positive");
    core_ = std::make_unique<Core>(gravity_, shortcuts_);
}

// boxes_ and statics_ are declared after core_ and so are destroyed before it. The bodies are
// taken out here, or the world would be left with pointers to freed bodies.
PhysicsWorldBullet::~PhysicsWorldBullet() {
    for (auto& b : boxes_)
        if (b) core_->world->removeRigidBody(b->body.get());
    for (auto& s : statics_)
        core_->world->removeRigidBody(s->body.get());
}

void PhysicsWorldBullet::SetGravity(Vec3 gravity) {
    BeforeChange(true);
    gravity_ = gravity;
    core_->world->setGravity(ToBt(gravity));
    // Bullet's world hands a new gravity only to its active bodies, so each box is also given it
    // directly, sleeping ones included.
    for (auto& b : boxes_)
        if (b) b->body->setGravity(ToBt(gravity));
}

void PhysicsWorldBullet::AddStaticToCore(StaticCollider& s) {
    // A mass of 0 makes the body static in Bullet.
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, s.shape.get());
    ci.m_startWorldTransform = s.transform;
    ci.m_friction = s.surface.friction;
    ci.m_restitution = s.surface.restitution;
    s.body = std::make_unique<btRigidBody>(ci);
    core_->world->addRigidBody(s.body.get());
}

void PhysicsWorldBullet::AddStaticPlane(Vec3 normal, Vec3 point, const SurfaceDesc& surface) {
    btVector3 n = ToBt(normal);
    // Checked before BeforeChange(), so a refused call leaves a running replay or recording as it
    // was.
    if (!(n.length2() > 0)) throw std::invalid_argument("physics: plane normal must not be zero");
    BeforeChange(true);
    n.normalize();
    auto s = std::make_unique<StaticCollider>();
    // The plane's distance from the origin along its unit normal: normal (0, 2, 0) and point (5,
    // 3, 0) give n = (0, 1, 0) and a constant of 3.
    const btScalar constant = n.dot(ToBt(point));
    s->shape = std::make_unique<btStaticPlaneShape>(n, constant);
    s->transform.setIdentity();
    s->surface = surface;
    // The letter keeps the records of planes and boxes apart in the key. Statics cannot be
    // removed, so the key only grows.
    staticsKey_ += 'P';
    Append(staticsKey_, n);
    Append(staticsKey_, constant);
    Append(staticsKey_, surface);
    AddStaticToCore(*s);
    statics_.push_back(std::move(s));
}

void PhysicsWorldBullet::AddStaticBox(Vec3 center, Quat rotation, Vec3 halfExtents,
                                      const SurfaceDesc& surface) {
    BeforeChange(true);
    auto s = std::make_unique<StaticCollider>();
    s->shape = std::make_unique<btBoxShape>(ToBt(halfExtents));
    s->transform = MakeTransform(center, rotation);
    s->surface = surface;
    staticsKey_ += 'B';
    Append(staticsKey_, halfExtents);
    Append(staticsKey_, s->transform);
    Append(staticsKey_, surface);
    AddStaticToCore(*s);
    statics_.push_back(std::move(s));
}

// Builds the body from b.state, both for a new box and in a rebuild; the state must be filled in
// before the call.
void PhysicsWorldBullet::AddBoxToCore(Box& b) {
    btRigidBody::btRigidBodyConstructionInfo ci(b.desc.mass, nullptr, b.shape.get(), b.inertia);
    ci.m_startWorldTransform = b.state.transform;
    ci.m_friction = b.desc.friction;
    ci.m_restitution = b.desc.restitution;
    ci.m_linearDamping = b.desc.linearDamping;
    ci.m_angularDamping = b.desc.angularDamping;
    // Bullet's own sleeping uses a process-wide timer; StepFixed() does it per body instead.
    ci.m_linearSleepingThreshold = 0;
    ci.m_angularSleepingThreshold = 0;
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setLinearVelocity(b.state.linear);
    b.body->setAngularVelocity(b.state.angular);
    // Bullet keeps the interpolation velocities apart from the real ones, and the two setters
    // above leave them alone. They are also part of StartKey().
    b.body->setInterpolationLinearVelocity(b.state.linear);
    b.body->setInterpolationAngularVelocity(b.state.angular);
    core_->world->addRigidBody(b.body.get());
    if (b.state.sleeping) b.body->forceActivationState(ISLAND_SLEEPING);
}

int PhysicsWorldBullet::AddBox(const BoxBodyDesc& desc, Vec3 position, Quat rotation) {
    ValidateBox(desc);
    BeforeChange(true);
    auto b = std::make_unique<Box>();
    b->desc = desc;
    b->shape = std::make_unique<btBoxShape>(ToBt(desc.halfExtents));
    b->shape->setMargin(desc.margin);  // keeps the outer size
    b->shape->calculateLocalInertia(desc.mass, b->inertia);
    // The sleep time in whole steps, rounded up: 0.5 s at 1/60 s a step is 30. The 1e-4 keeps a
    // quotient such as 30.00001 from becoming 31, and a time of 0 still takes one slow step.
    b->stepsToSleep =
        std::max(1, static_cast<int>(std::ceil(desc.deactivationTime / fixedStep_ - 1e-4)));
    b->state.transform = MakeTransform(position, rotation);
    AddBoxToCore(*b);
    boxes_.push_back(std::move(b));
    return static_cast<int>(boxes_.size()) - 1;
}

PhysicsWorldBullet::Box& PhysicsWorldBullet::BoxAt(int id) const {
    // Throws for a removed body as well as for an id that was never given out.
    if (!HasBody(id)) throw std::out_of_range("physics: no body with id " + std::to_string(id));
    return *boxes_[static_cast<size_t>(id)];
}

bool PhysicsWorldBullet::HasBody(int id) const {
    return id >= 0 && static_cast<size_t>(id) < boxes_.size() && boxes_[static_cast<size_t>(id)];
}

void PhysicsWorldBullet::RemoveBody(int id) {
    Box& b = BoxAt(id);
    BeforeChange(true);
    core_->world->removeRigidBody(b.body.get());
    // The slot stays, as null, so the ids of the other boxes hold and this one is not given out
    // again.
    boxes_[static_cast<size_t>(id)].reset();
}

void PhysicsWorldBullet::Rebuild() {
    // The bodies leave the old world before Fresh() frees it, which also lets go of their
    // contacts. They come back in a fixed order, because the order of adding can affect what
    // Bullet computes.
    for (auto& b : boxes_) {
        if (!b) continue;
        core_->world->removeRigidBody(b->body.get());
        b->body.reset();
    }
    for (auto& s : statics_) {
        core_->world->removeRigidBody(s->body.get());
        s->body.reset();
    }
    core_->Fresh(gravity_, shortcuts_);
    for (auto& s : statics_)
        AddStaticToCore(*s);
    for (auto& b : boxes_)
        if (b) AddBoxToCore(*b);
    fresh_ = true;
    ++poseStamp_;
}

void PhysicsWorldBullet::ResetBody(int id, Vec3 position, Quat rotation) {
    // Looked up first, so an unknown id throws before anything has changed.
    Box& reset = BoxAt(id);
    // The other boxes keep their state: as replayed, or as Bullet has it.
    for (size_t i = 0; i < boxes_.size(); ++i) {
        Box* b = boxes_[i].get();
        if (!b) continue;
        if (const BoxState* r = Replayed(static_cast<int>(i))) {
            // Taken straight from the recording, so unlike BeforeChange() a reset in mid-replay
            // does not have to step Bullet up to the replayed step.
            b->state = *r;
            continue;
        }
        // restSteps is not copied here, because StepBullet() counts it in b->state itself.
        b->state.transform = b->body->getWorldTransform();
        b->state.linear = b->body->getLinearVelocity();
        b->state.angular = b->body->getAngularVelocity();
        b->state.sleeping = b->body->getActivationState() == ISLAND_SLEEPING;
    }
    // Only now, as the loop above still read states out of the replay.
    replay_.reset();
    recording_.reset();
    // The reset box starts awake, with no velocity and no slow steps counted.
    reset.state = BoxState{};
    reset.state.transform = MakeTransform(position, rotation);
    Rebuild();
}

void PhysicsWorldBullet::SetLinearVelocity(int id, Vec3 v) {
    Box& b = BoxAt(id);
    // Not structural, so a velocity set between a reset and the first step leaves fresh_ on. It
    // becomes part of the start key, and the throw can still be replayed.
    BeforeChange(false);
    b.body->setLinearVelocity(ToBt(v));
    b.body->activate(true);
    // The count towards sleep starts over, or a box that was nearly at rest could be put to sleep
    // too soon after the push.
    b.state.restSteps = 0;
}

void PhysicsWorldBullet::SetAngularVelocity(int id, Vec3 w) {
    Box& b = BoxAt(id);
    BeforeChange(false);
    b.body->setAngularVelocity(ToBt(w));
    b.body->activate(true);
    b.state.restSteps = 0;
}

Vec3 PhysicsWorldBullet::LinearVelocity(int id) const {
    const Box& b = BoxAt(id);
    if (const BoxState* r = Replayed(id)) return FromBt(r->linear);
    return FromBt(b.body->getLinearVelocity());
}

Vec3 PhysicsWorldBullet::AngularVelocity(int id) const {
    const Box& b = BoxAt(id);
    if (const BoxState* r = Replayed(id)) return FromBt(r->angular);
    return FromBt(b.body->getAngularVelocity());
}

Pose PhysicsWorldBullet::GetPose(int id) const {
    const Box& b = BoxAt(id);
    // poses runs parallel to states, so the offset of the state is also the index of its pose.
    if (const BoxState* r = Replayed(id))
        return replay_->poses[static_cast<size_t>(r - replay_->states.data())];
    return PoseOf(b.body->getWorldTransform());
}

bool PhysicsWorldBullet::IsSleeping(int id) const {
    const Box& b = BoxAt(id);
    if (const BoxState* r = Replayed(id)) return r->sleeping;
    return b.body->getActivationState() == ISLAND_SLEEPING;
}

// replayStep_ is at least 1 while a replay is set, and step 1 is the first group of states. With 2
// slots, step 3 and id 1 give (3 - 1) * 2 + 1 = 5. The pointer holds only as long as the replay
// does, and the caller must have checked the id.
const PhysicsWorldBullet::BoxState* PhysicsWorldBullet::Replayed(int id) const {
    if (!replay_) return nullptr;
    return &replay_->states[static_cast<size_t>(replayStep_ - 1) * replay_->slots +
                            static_cast<size_t>(id)];
}

// Reads Bullet's bodies, which stand still during a replay, so its callers deal with replay_
// first.
bool PhysicsWorldBullet::AllAsleep() const {
    // Asked before every step; only what changes the stamp can wake or lull a body.
    if (asleepStamp_ == poseStamp_) return asleep_;
    // A world without boxes counts as asleep; removed ones are passed over.
    asleep_ = true;
    for (const auto& b : boxes_)
        if (b && b->body->getActivationState() != ISLAND_SLEEPING) asleep_ = false;
    asleepStamp_ = poseStamp_;
    return asleep_;
}

// Must run before the change itself. Ending a replay at step 100 costs 100 Bullet steps at once,
// in which the rest counters catch up too.
void PhysicsWorldBullet::BeforeChange(bool structural) {
    ++poseStamp_;
    if (replay_) {
        // Bullet still stands where the replay began; the same steps bring it to the same bits.
        const int steps = replayStep_;
        replay_.reset();
        for (int i = 0; i < steps; ++i)
            StepBullet();
    }
    // What follows the change no longer comes from the start under the recording's key, so the
    // unfinished recording is dropped.
    recording_.reset();
    // A world whose contents or gravity changed is not a plain rebuild any more, so its steps are
    // neither looked up nor recorded until the next ResetBody().
    if (structural) fresh_ = false;
}

std::string PhysicsWorldBullet::StartKey() const {
    std::string key;
    Append(key, fixedStep_);
    Append(key, gravity_);
    key += staticsKey_;
    for (const auto& b : boxes_) {
        // A removed slot leaves its own mark, because a trajectory finds its states by id: the
        // same box under id 0 and under id 1 are different starts.
        key += b ? 'D' : '-';
        if (!b) continue;
        const btRigidBody& body = *b->body;
        Append(key, b->desc);
        Append(key, body.getWorldTransform());
        Append(key, body.getLinearVelocity());
        Append(key, body.getAngularVelocity());
        Append(key, body.getInterpolationLinearVelocity());
        Append(key, body.getInterpolationAngularVelocity());
        Append(key, body.getActivationState());
        Append(key, body.getDeactivationTime());
        Append(key, b->state.restSteps);
    }
    return key;
}

bool PhysicsWorldBullet::Idle() const {
    // The paths on which StepFixed() returns at once.
    if (replay_) return replayStep_ >= replay_->Steps();
    return shortcuts_ && AllAsleep();
}

void PhysicsWorldBullet::StepFixed() {
    if (replay_) {
        // After its last step the replay stays set and holds the final state. The pose stamp then
        // stands still, so callers can tell that nothing moved.
        if (replayStep_ < replay_->Steps()) {
            ++replayStep_;
            ++poseStamp_;
        }
        return;
    }
    if (!shortcuts_) {
        StepBullet();
        return;
    }
    // Asleep, Bullet would move nothing and wake nothing.
    if (AllAsleep()) return;
    if (fresh_) {
        // Cleared before the lookup, so only the first step after a rebuild searches the cache.
        fresh_ = false;
        std::string key = StartKey();
        TrajectoryCache& cache = Trajectories();
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.byStart.find(key); it != cache.byStart.end()) {
            replay_ = std::static_pointer_cast<const Trajectory>(it->second);
            // This call is itself the first step, so the replay begins at 1 and not at 0.
            replayStep_ = 1;
            ++replayedThrows_;
            ++poseStamp_;
            return;
        }
        // With the cache full the throw is simulated as usual and just not recorded.
        if (cache.byStart.size() < kMaxTrajectories) {
            recording_ = std::make_shared<Trajectory>();
            recording_->slots = boxes_.size();
            recordingKey_ = std::move(key);
        }
    }
    StepBullet();
    if (recording_) Record();
}

void PhysicsWorldBullet::Record() {
    for (auto& b : boxes_) {
        // A removed box gets a default state, so that each step adds exactly one entry per slot
        // and the indexing in Replayed() holds.
        BoxState s;
        if (b) {
            s.transform = b->body->getWorldTransform();
            s.linear = b->body->getLinearVelocity();
            s.angular = b->body->getAngularVelocity();
            s.sleeping = b->body->getActivationState() == ISLAND_SLEEPING;
            s.restSteps = b->state.restSteps;
        }
        recording_->states.push_back(s);
        recording_->poses.push_back(PoseOf(s.transform));
    }
    if (AllAsleep()) {
        TrajectoryCache& cache = Trajectories();
        std::lock_guard lock(cache.mutex);
        // Stored only once complete. If another world has stored the same start in the meantime,
        // emplace keeps that entry.
        cache.byStart.emplace(std::move(recordingKey_), std::move(recording_));
    } else if (recording_->Steps() >= kMaxRecordedSteps) {
        // After 20 * 60 = 1200 steps without rest, 20 seconds at the default step, the recording
        // is given up and the box goes on in Bullet alone.
        recording_.reset();
    }
}

void PhysicsWorldBullet::StepBullet() {
    // No sub-stepping and no interpolation: one call is one step of exactly fixedStep_.
    core_->world->stepSimulation(fixedStep_, 0, fixedStep_);
    for (auto& b : boxes_) {
        if (!b) continue;
        btRigidBody& body = *b->body;
        int& restSteps = b->state.restSteps;
        if (body.getActivationState() == ISLAND_SLEEPING) {
            restSteps = 0;
            continue;
        }
        float lt = b->desc.linearSleepThreshold, at = b->desc.angularSleepThreshold;
        // Squared lengths save the square roots. The comparison is strict, so with a threshold of
        // 0 a box is never slow and never falls asleep here.
        bool slow = body.getLinearVelocity().length2() < lt * lt &&
                    body.getAngularVelocity().length2() < at * at;
        // One fast step starts the count again: with 30 steps needed, 29 slow ones and a fast one
        // lead back to 0.
        restSteps = slow ? restSteps + 1 : 0;
        if (restSteps < b->stepsToSleep) continue;
        restSteps = 0;
        body.forceActivationState(ISLAND_SLEEPING);
        // The leftover slow motion is cleared, or the box would still report it asleep and carry
        // it on when woken.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
    }
    // Moved on after the sleep states are settled, so that the next AllAsleep() looks at them
    // afresh.
    ++poseStamp_;
}

}  // namespace plat
