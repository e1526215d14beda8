#pragma once
// The physics world on Bullet. ResetBody() builds a fresh Bullet world (configuration,
// broadphase, dispatcher, solver and every rigid body, statics first, then boxes by id), so a
// throw from a reset pose never depends on what ran before it.
#include <memory>
#include <vector>

#include "platform/physics.h"

namespace plat {

class PhysicsWorldBullet : public PhysicsWorld {
  public:
    explicit PhysicsWorldBullet(float fixedStep = 1.0f / 60.0f);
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
    bool IsSleeping(int id) const override;

    void StepFixed() override;
    float FixedStep() const override { return fixedStep_; }

  private:
    struct Core;
    struct StaticCollider;
    struct Box;

    Box& BoxAt(int id) const;
    void Rebuild();
    void AddStaticToCore(StaticCollider& s);
    void AddBoxToCore(Box& b);

    float fixedStep_;
    Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Core> core_;
    std::vector<std::unique_ptr<StaticCollider>> statics_;
    std::vector<std::unique_ptr<Box>> boxes_;  // index = id; removed ones are null
};

}  // namespace plat
