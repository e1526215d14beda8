#pragma once
// The 3D view's matrices, shared by the renderer and by whoever needs to know where a world
// point lands on the canvas (framing the camera, probing a picture).
#include <array>

#include "platform/draw_list.h"
#include "platform/pure/math.h"

namespace plat {

// Column-major 4x4.
struct Mat4 {
    std::array<float, 16> m{};
    static Mat4 Identity();
    static Mat4 From(const float* v);
    Mat4 operator*(const Mat4& o) const;
    // The point transformed, divided by w; `w` gets the divisor.
    Vec3 TransformPoint(Vec3 p, float* w = nullptr) const;
};

Mat4 Perspective(float fovYDeg, float aspect, float n, float f);
// The camera looks along its +z; GL looks along -z, so the view also flips z.
Mat4 View(Vec3 pos, Quat rot);
Mat4 Ortho(float w, float h);
// The camera's view and projection for a canvas of this size.
Mat4 ViewProjection(const DrawCamera& camera, float canvasWidth, float canvasHeight);

// Where a world point lands on the canvas (origin bottom left, y up); z is its depth from
// the camera. False for a point behind the camera.
bool ProjectToCanvas(const DrawCamera& camera, float canvasWidth, float canvasHeight, Vec3 world,
                     Vec3* canvas);

}  // namespace plat
