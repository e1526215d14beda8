/*
 * Builds the 4x4 matrices that carry world points into the camera's space and on to the canvas.
 * ViewProjection multiplies Perspective by View, and ProjectToCanvas runs a point through that
 * product and scales it to canvas units. Element (row, column) sits at m[column * 4 + row]
 * throughout, so a product applies its right-hand matrix first.
 */
#include "platform/pure/view_matrix.h"

#include <algorithm>
#include <cmath>

namespace plat {

Mat4 Mat4::Identity() {
    Mat4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

Mat4 Mat4::From(const float* v) {
    Mat4 r;
    std::copy(v, v + 16, r.m.begin());
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

Vec3 Mat4::TransformPoint(Vec3 p, float* wOut) const {
    float v[4];
    for (int row = 0; row < 4; ++row)
        v[row] = m[0 * 4 + row] * p.x + m[1 * 4 + row] * p.y + m[2 * 4 + row] * p.z + m[12 + row];
    if (wOut) *wOut = v[3];
    // A zero w divides by 1 instead; wOut still gets the raw value, which ProjectToCanvas tests.
    float w = v[3] != 0 ? v[3] : 1;
    return {v[0] / w, v[1] / w, v[2] / w};
}

Mat4 Perspective(float fovYDeg, float aspect, float n, float f) {
    // Dividing by 360 halves the angle while turning it into radians: 90 degrees gives tan(pi/4) =
    // 1, so t is 1.
    float t = 1.0f / std::tan(fovYDeg * 3.14159265f / 360.0f);
    Mat4 r;
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.m[10] = (f + n) / (n - f);
    // Makes w equal to -z, the distance in front of the camera.
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    return r;
}

Mat4 View(Vec3 pos, Quat rot) {
    Quat q = rot.Normalized();
    Vec3 ax = q.Rotate({1, 0, 0}), ay = q.Rotate({0, 1, 0}), az = q.Rotate({0, 0, 1});
    Mat4 r = Mat4::Identity();
    const Vec3 rows[3] = {ax, ay, az * -1.0f};
    for (int i = 0; i < 3; ++i) {
        r.m[0 * 4 + i] = rows[i].x;
        r.m[1 * 4 + i] = rows[i].y;
        r.m[2 * 4 + i] = rows[i].z;
        // Brings the camera to the origin: unrotated at z = -10, it sees the world origin at z =
        // -10 in view space.
        r.m[3 * 4 + i] = -rows[i].Dot(pos);
    }
    return r;
}

Mat4 Ortho(float w, float h) {
    // Maps 0..w and 0..h to -1..1, so (0, 0) is a corner.
    Mat4 r = Mat4::Identity();
    r.m[0] = 2 / w;
    r.m[5] = 2 / h;
    r.m[10] = -1;
    r.m[12] = -1;
    r.m[13] = -1;
    return r;
}

Mat4 ViewProjection(const DrawCamera& camera, float canvasWidth, float canvasHeight) {
    return Perspective(camera.fieldOfView, canvasWidth / canvasHeight, camera.nearClip,
                       camera.farClip) *
           View(camera.position, camera.rotation);
}

bool ProjectToCanvas(const DrawCamera& camera, float canvasWidth, float canvasHeight, Vec3 world,
                     Vec3* canvas) {
    float w = 0;
    Vec3 ndc = ViewProjection(camera, canvasWidth, canvasHeight).TransformPoint(world, &w);
    // Behind the camera the divide would mirror the point; `canvas` stays untouched.
    if (w <= 0) return false;
    *canvas = {(ndc.x + 1) / 2 * canvasWidth, (ndc.y + 1) / 2 * canvasHeight, w};
    return true;
}

}  // namespace plat
