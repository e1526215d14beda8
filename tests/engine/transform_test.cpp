#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/transform.h"

namespace {

using eng::Quat;
using eng::Vec3;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Bit for bit: a zero's sign is part of what a recorded session or a draw stream holds.
std::string Bits(Vec3 v) {
    // memcpy, not std::bit_cast: the browser's standard library has none.
    auto hex = [](float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return std::to_string(bits);
    };
    return hex(v.x) + " " + hex(v.y) + " " + hex(v.z);
}

// One level carried the long way: scale, the normalised turn, then the offset.
Vec3 Forward(Quat q, Vec3 scale, Vec3 pos, Vec3 v) {
    return q.Normalized().RotateUnit(v.Scale(scale)) + pos;
}
Vec3 Backward(Quat q, Vec3 scale, Vec3 pos, Vec3 v) {
    Vec3 p = q.Normalized().Conjugate().Normalized().RotateUnit(v - pos);
    auto inv = [](float s) { return s == 0 ? 0.0f : 1.0f / s; };
    return {p.x * inv(scale.x), p.y * inv(scale.y), p.z * inv(scale.z)};
}

// Points where an unturned widget could round or sign differently from the long way.
const std::vector<Vec3> kPoints = {
    {0, 0, 0},          {-0.0f, -0.0f, -0.0f}, {-0.0f, 0, -0.0f},      {12.5f, -0.0f, 0},
    {-3, 7.25f, -0.0f}, {1e-45f, -1e-45f, 0},  {3.4e38f, -3.4e38f, 1}, {kInf, 0, -0.0f},
    {-0.0f, kNaN, 2},   {540, 960, 0},
};

struct Level {
    const char* name;
    Quat rotation;
    Vec3 scale, position;
};

const Level kLevels[] = {
    {"unturned", {}, {1, 1, 1}, {0, 0, 0}},
    {"unturned, moved", {}, {1, 1, 1}, {540, 960, 0}},
    {"unturned, negative zeros", {-0.0f, 0, -0.0f, 1}, {1, 1, 1}, {-0.0f, 5, 0}},
    {"unturned, scaled", {}, {2, 0.5f, 3}, {1, -2, 0}},
    {"unturned, flattened", {}, {0, 1, -0.0f}, {0, 0, 0}},
    {"turned", Quat::Euler(0, 0, 30), {1, 1, 1}, {10, 0, 0}},
    {"identity not of unit length", {0, 0, 0, 2}, {1, 1, 1}, {0, 0, 0}},
    {"turned about two axes, scaled",
     Quat::Euler(52, 10, 0),
     {1.5f, 1, 1},
     {0.07f, 18.72f, -16.76f}},
};

TEST(TransformTest, PointsMatchTheLongWayBitForBit) {
    for (const Level& level : kLevels) {
        eng::Scene scene;
        eng::Transform* t = scene.CreateObject("t")->transform();
        t->SetLocalRotation(level.rotation);
        t->SetLocalScale(level.scale);
        t->SetLocalPosition(level.position);
        for (Vec3 v : kPoints) {
            SCOPED_TRACE(std::string(level.name) + ", point " + Bits(v));
            EXPECT_EQ(Bits(t->TransformPoint(v)),
                      Bits(Forward(level.rotation, level.scale, level.position, v)));
            EXPECT_EQ(Bits(t->InverseTransformPoint(v)),
                      Bits(Backward(level.rotation, level.scale, level.position, v)));
        }
    }
}

// A coin under the canvas: world positions through two levels, and back. The second burst
// sits so far out that a point can overflow on its way between the levels.
TEST(TransformTest, ChainsMatchTheLongWayBitForBit) {
    for (Vec3 at : {Vec3{0, 0, 0}, Vec3{3e38f, -0.0f, 0}}) {
        eng::Scene scene;
        eng::Transform* canvas = scene.CreateObject("Canvas")->transform();
        canvas->SetLocalPosition({540, 960, 0});
        eng::Transform* burst = scene.CreateObject("burst", canvas)->transform();
        burst->SetLocalPosition(at);
        eng::Transform* coin = scene.CreateObject("coin", burst)->transform();
        const Vec3 one{1, 1, 1}, centre{540, 960, 0};
        for (Vec3 v : kPoints) {
            SCOPED_TRACE(Bits(at) + ", point " + Bits(v));
            coin->SetLocalPosition(v);
            EXPECT_EQ(Bits(coin->position()),
                      Bits(Forward({}, one, centre, Forward({}, one, at, v))));
            coin->SetPosition(v);
            EXPECT_EQ(Bits(coin->localPosition()),
                      Bits(Backward({}, one, at, Backward({}, one, centre, v))));
        }
    }
}

// What is kept per transform follows every change of rotation and scale.
TEST(TransformTest, KeptValuesFollowChanges) {
    eng::Scene scene;
    eng::Transform* t = scene.CreateObject("t")->transform();
    const Vec3 v{3, -4, 5};
    t->InverseTransformPoint(v);
    t->SetLocalScale({2, 4, 0});
    EXPECT_EQ(Bits(t->InverseTransformPoint(v)), Bits(Backward({}, {2, 4, 0}, {}, v)));
    t->SetLocalScale({8, 1, 0.25f});
    EXPECT_EQ(Bits(t->InverseTransformPoint(v)), Bits(Backward({}, {8, 1, 0.25f}, {}, v)));
    t->SetLocalRotation(Quat::Euler(0, 90, 0));
    EXPECT_EQ(Bits(t->TransformPoint(v)),
              Bits(Forward(Quat::Euler(0, 90, 0), {8, 1, 0.25f}, {}, v)));
    t->SetLocalRotation({});
    EXPECT_EQ(Bits(t->TransformPoint(v)), Bits(Forward({}, {8, 1, 0.25f}, {}, v)));
    t->Rotate({0, 0, 45});
    EXPECT_EQ(Bits(t->InverseTransformPoint(v)),
              Bits(Backward(Quat{} * Quat::Euler(0, 0, 45), {8, 1, 0.25f}, {}, v)));
}

}  // namespace
