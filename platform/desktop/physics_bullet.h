#pragma once
// The physics world on Bullet. ResetBody() builds a fresh Bullet world (configuration,
// broadphase, dispatcher, solver and every rigid body, statics first, then boxes by id), so a
// throw from a reset pose never depends on what ran before it.
//
// Shortcuts, none of which changes a single bit of what the world reports: a world in which
// every body sleeps is not stepped; the bounds of static bodies are not refreshed every step;
// and since what follows a rebuild depends only on the world's contents and the velocities set
// before the first step, the steps from there until every body sleeps are recorded once per
// process and replayed whenever the same start comes again (with the poses as converted when
// recorded). Anything that changes the world during a replay first brings Bullet up to the
// replayed step.
#include <memory>
#include <string>
#include <vector>

#include "platform/physics.h"

namespace plat {

class PhysicsWorldBullet : public PhysicsWorld {
  public:
    // Without shortcuts every step runs Bullet in full: the reference the shortcuts are held to.
    explicit PhysicsWorldBullet(float fixedStep = 1.0f / 60.0f, bool shortcuts = true);
    ~PhysicsWorldBullet() override;
    PhysicsWorldBullet(const PhysicsWorldBullet&) = delete;
    PhysicsWorldBullet& operator=(const PhysicsWorldBullet&) = delete;

    void SetGravity(Vec3 gravity) override;
    void AddStaticPlane(Vec3 normal, Vec3 point, const SurfaceDesc& surface) override;
    void AddStaticBox(Vec3 center, Quat rotation, Vec3 halfExtents,
                      const SurfaceDesc& surface) override;

    int AddBox(const BoxBodyDesc& desc, Vec3 position, Quat rotation) override;
    void RemoveBody(int id) override;
    bool HasBody(int id) const override;
    void ResetBody(int id, Vec3 position, Quat rotation) override;

    void SetLinearVelocity(int id, Vec3 v) override;
    void SetAngularVelocity(int id, Vec3 w) override;
    Vec3 LinearVelocity(int id) const override;
    Vec3 AngularVelocity(int id) const override;
    Pose GetPose(int id) const override;
    uint64_t PoseStamp() const override { return poseStamp_; }
    bool IsSleeping(int id) const override;

    void StepFixed() override;
    bool Idle() const override;
    float FixedStep() const override { return fixedStep_; }

    // Throws replayed from a recording so far (for tests and benchmarks).
    long ReplayedThrows() const { return replayedThrows_; }

  private:
    struct Core;
    struct StaticCollider;
    struct Box;
    struct BoxState;
    struct Trajectory;

    Box& BoxAt(int id) const;
    void Rebuild();
    void AddStaticToCore(StaticCollider& s);
    void AddBoxToCore(Box& b);
    void StepBullet();
    bool AllAsleep() const;
    // The state of a box as a replay has it, or null when Bullet's own is current.
    const BoxState* Replayed(int id) const;
    // Called before any change: ends a replay (stepping Bullet up to it) and a recording.
    void BeforeChange(bool structural);
    std::string StartKey() const;
    void Record();

    float fixedStep_;
    bool shortcuts_;
    Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Core> core_;
    std::vector<std::unique_ptr<StaticCollider>> statics_;
    std::vector<std::unique_ptr<Box>> boxes_;  // index = id; removed ones are null
    std::string staticsKey_;                   // every static as added, for StartKey()
    bool fresh_ = false;                       // rebuilt, not stepped since
    std::shared_ptr<const Trajectory> replay_;
    int replayStep_ = 0;  // steps of replay_ taken
    std::shared_ptr<Trajectory> recording_;
    std::string recordingKey_;
    long replayedThrows_ = 0;
    uint64_t poseStamp_ = 0;  // moved on by BeforeChange(), Rebuild(), each step taken
    mutable uint64_t asleepStamp_ = ~uint64_t{0};  // AllAsleep() as of this stamp
    mutable bool asleep_ = false;
};

}  // namespace plat
