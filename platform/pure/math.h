/*
 * Vector, rotation and colour values with their arithmetic. Rotations are built from angles by
 * Quat::AxisAngle, which takes its sine and cosine from DetSinCos so that targets agree on them;
 * they are combined with operator* and applied with Rotate. Operations return new values, apart
 * from the compound assignments of Vec3.
 */
#pragma once
// Small value types shared by every layer. Rotations are kept exactly as given
// (the board's fixed rotations are not unit length); code that composes them
// normalises a copy.
#include <cmath>

#include "platform/pure/det_math.h"

namespace plat {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison without a tolerance, as in the other types here: results reached by
    // different steps may differ in the last bit and compare unequal.
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr float Dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    // x cross y gives z; swapping the operands flips the sign.
    constexpr Vec3 Cross(Vec3 o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    // Multiplies component by component; Dot is the product that gives a single number.
    constexpr Vec3 Scale(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    float SqrMagnitude() const { return Dot(*this); }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // t is not clamped: 0 gives a, and 1.5 goes half the distance past b.
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
};

// The default is the identity rotation. q and its negation turn a vector the same way but compare
// unequal.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    Quat Normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        // A zero quaternion has no direction and becomes the identity, which avoids a division by
        // zero.
        if (n <= 0) return {};
        return {x / n, y / n, z / n, w / n};
    }
    // The right operand acts first: (a * b) turns a vector by b, then by a. Lengths multiply, so
    // factors that aren't unit length give a product that isn't either.
    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // The inverse rotation; it is the inverse under multiplication only at unit length.
    constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
    // Rotates v by this rotation taken as unit length.
    Vec3 Rotate(Vec3 v) const { return Normalized().RotateUnit(v); }
    // The same for a rotation already normalised (a cached Normalized()).
    Vec3 RotateUnit(Vec3 v) const {
        // Equals q * v * conjugate(q) with fewer multiplications, but only at unit length. For 90
        // degrees about z, u = (0, 0, 0.707) and w = 0.707; v = (1, 0, 0) gives t = (0, 1.414, 0),
        // and v + (0, 1, 0) + (-1, 0, 0) = (0, 1, 0).
        Vec3 u{x, y, z};
        Vec3 t = u.Cross(v) * 2.0f;
        return v + t * w + u.Cross(t);
    }
    static Quat AxisAngle(Vec3 axis, float degrees) {
        float n = axis.Magnitude();
        // The axis may have any length, as s divides by it below; a zero axis gives the identity.
        if (n <= 0) return {};
        // A quaternion holds half the angle, hence 360 and not 180: 90 degrees gives 0.785
        // radians.
        float half = degrees * 3.14159265358979f / 360.0f;
        float sin, cos;
        DetSinCos(half, &sin, &cos);
        const float s = sin / n;
        return {axis.x * s, axis.y * s, axis.z * s, cos};
    }
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        // Applied z, then x, then y, as a level editor shows them.
        return AxisAngle({0, 1, 0}, yDeg) * AxisAngle({1, 0, 0}, xDeg) * AxisAngle({0, 0, 1}, zDeg);
    }
};

// The default is opaque white, which leaves a colour multiplied by it unchanged.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
};

}  // namespace plat
