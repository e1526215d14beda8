#include "content/mesh_catalog.h"

#include <cmath>
#include <map>
#include <utility>

#include "core/die_faces.h"

namespace content {
namespace {

using plat::Vec3;

struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// A face of a box: centre c, outward normal n, in-plane axes a (u) and b (v).
void Face(std::vector<plat::MeshVertex>& out, Vec3 c, Vec3 n, Vec3 a, Vec3 b, UvRect uv) {
    Vec3 p[4] = {c - a - b, c + a - b, c + a + b, c - a + b};
    float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0};
    float vs[4] = {uv.v1, uv.v1, uv.v0, uv.v0};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int i : idx)
        out.push_back({p[i].x, p[i].y, p[i].z, n.x, n.y, n.z, us[i], vs[i]});
}

// Faces in the order +X,-X,+Y,-Y,+Z,-Z.
void Box(std::vector<plat::MeshVertex>& out, Vec3 centre, Vec3 half, const UvRect faces[6]) {
    Vec3 x{half.x, 0, 0}, y{0, half.y, 0}, z{0, 0, half.z};
    Face(out, centre + x, {1, 0, 0}, z * -1.0f, y, faces[0]);
    Face(out, centre - x, {-1, 0, 0}, z, y, faces[1]);
    Face(out, centre + y, {0, 1, 0}, x, z * -1.0f, faces[2]);
    Face(out, centre - y, {0, -1, 0}, x, z, faces[3]);
    Face(out, centre + z, {0, 0, 1}, x * -1.0f, y, faces[4]);
    Face(out, centre - z, {0, 0, -1}, x, y, faces[5]);
}

void BoxAll(std::vector<plat::MeshVertex>& out, Vec3 centre, Vec3 half, UvRect uv) {
    const UvRect f[6] = {uv, uv, uv, uv, uv, uv};
    Box(out, centre, half, f);
}

// A surface of revolution about y from a profile of (radius, height) points.
void Lathe(std::vector<plat::MeshVertex>& out, const std::vector<std::pair<float, float>>& profile,
           int segments) {
    const float kTau = 6.2831853f;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        auto [r0, y0] = profile[i];
        auto [r1, y1] = profile[i + 1];
        float dr = r1 - r0, dy = y1 - y0;
        float len = std::sqrt(dr * dr + dy * dy);
        if (len <= 0) continue;
        float nr = dy / len, ny = -dr / len;  // outward normal of the profile segment
        for (int s = 0; s < segments; ++s) {
            float a0 = kTau * s / segments, a1 = kTau * (s + 1) / segments;
            auto vert = [&](float r, float y, float a, float v) {
                return plat::MeshVertex{r * std::cos(a),  y,  r * std::sin(a),
                                        nr * std::cos(a), ny, nr * std::sin(a),
                                        a / kTau,         v};
            };
            float v0 = 1 - static_cast<float>(i) / (profile.size() - 1);
            float v1 = 1 - static_cast<float>(i + 1) / (profile.size() - 1);
            plat::MeshVertex q[4] = {vert(r0, y0, a0, v0), vert(r0, y0, a1, v0),
                                     vert(r1, y1, a1, v1), vert(r1, y1, a0, v1)};
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            for (int k : idx)
                out.push_back(q[k]);
        }
    }
}

// Where a coin's picture sits in its texture: caps show the square u0..u1 (the face filling
// `fill` of its half-width), the rim one solid swatch.
struct CoinFace {
    float u0, u1, fill;
    float rimU, rimV;
};

// A prism along z (a coin: many sides; a token: six, vertex up), caps textured with the
// face, rim with the swatch. Few sides get flat side normals, so the facets read.
void Disc(std::vector<plat::MeshVertex>& out, float radius, float halfThick, int segments,
          const CoinFace& face) {
    const float kTau = 6.2831853f;
    const float start = segments < 12 ? kTau / 4 : 0;
    for (int s = 0; s < segments; ++s) {
        float a0 = start + kTau * s / segments, a1 = start + kTau * (s + 1) / segments;
        float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        for (int side = -1; side <= 1; side += 2) {
            float z = halfThick * side;
            // Seen from the front (-z) the picture reads the right way round.
            auto cap = [&](float x, float y) {
                float fu = 0.5f + (side < 0 ? x : -x) * face.fill / (2 * radius);
                float u = face.u0 + (face.u1 - face.u0) * fu;
                return plat::MeshVertex{x, y,
                                        z, 0,
                                        0, static_cast<float>(side),
                                        u, 0.5f - y * face.fill / (2 * radius)};
            };
            out.push_back(cap(0, 0));
            out.push_back(cap(radius * c0, radius * s0));
            out.push_back(cap(radius * c1, radius * s1));
        }
        float n0x = c0, n0y = s0, n1x = c1, n1y = s1;
        if (segments < 12) {
            float mid = (a0 + a1) / 2;
            n0x = n1x = std::cos(mid);
            n0y = n1y = std::sin(mid);
        }
        const float u = face.rimU, v = face.rimV;
        plat::MeshVertex q[4] = {{radius * c0, radius * s0, -halfThick, n0x, n0y, 0, u, v},
                                 {radius * c1, radius * s1, -halfThick, n1x, n1y, 0, u, v},
                                 {radius * c1, radius * s1, halfThick, n1x, n1y, 0, u, v},
                                 {radius * c0, radius * s0, halfThick, n0x, n0y, 0, u, v}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        for (int k : idx)
            out.push_back(q[k]);
    }
}

void Sphere(std::vector<plat::MeshVertex>& out, Vec3 c, float r, int rings, int segments) {
    std::vector<std::pair<float, float>> profile;
    for (int i = 0; i <= rings; ++i) {
        float a = 3.14159265f * i / rings;
        profile.push_back({r * std::sin(a), c.y + r * std::cos(a)});
    }
    size_t first = out.size();
    Lathe(out, profile, segments);
    // A sphere's normals point from its centre.
    for (size_t i = first; i < out.size(); ++i) {
        plat::MeshVertex& v = out[i];
        v.px += c.x;
        v.pz += c.z;
        Vec3 n{v.px - c.x, v.py - c.y, v.pz - c.z};
        float len = n.Magnitude();
        if (len > 0) {
            v.nx = n.x / len;
            v.ny = n.y / len;
            v.nz = n.z / len;
        }
    }
}

// The physical die's size, and the pawn's model units.
constexpr float kDieHalfEdge = 0.3f;
constexpr float kPawnModelScale = 0.0085f;

std::vector<plat::MeshVertex> Build(const std::string& name) {
    std::vector<plat::MeshVertex> v;
    const UvRect whole{0, 0, 1, 1};
    const UvRect edge{0.02f, 0.0f, 0.98f, 0.08f};
    if (name == "tile") {
        const UvRect f[6] = {edge, edge, whole, edge, edge, edge};
        Box(v, {0, -0.1f, 0}, {0.46f, 0.1f, 0.48f}, f);
    } else if (name == "die") {
        // The texture holds the six faces in a row; each goes where the face map puts it.
        const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        UvRect f[6];
        for (int i = 0; i < 6; ++i)
            for (const DieFace& face : kDieFaces)
                if (face.localAxis == axes[i])
                    f[i] = {(face.value - 1) / 6.0f, 0, face.value / 6.0f, 1};
        Box(v, {0, 0, 0}, {kDieHalfEdge, kDieHalfEdge, kDieHalfEdge}, f);
    } else if (name == "pawn") {
        Lathe(v,
              {{0.0f, 0.0f},
               {0.34f, 0.0f},
               {0.34f, 0.08f},
               {0.26f, 0.14f},
               {0.16f, 0.5f},
               {0.12f, 0.6f},
               {0.2f, 0.64f},
               {0.0f, 0.66f}},
              28);
        Sphere(v, {0, 0.8f, 0}, 0.2f, 12, 24);
        // The pawn is modelled in the small units its scene scale (about 103) expects.
        for (plat::MeshVertex& p : v) {
            p.px *= kPawnModelScale;
            p.py *= kPawnModelScale;
            p.pz *= kPawnModelScale;
        }
    } else if (name == "coin") {
        // The coin textures: gold face on the left half, cash token on the right.
        Disc(v, 0.5f, 0.08f, 36, {0, 0.5f, 1, 0.023f, 0.047f});
    } else if (name == "cash_token") {
        Disc(v, 0.52f, 0.08f, 6, {0.5f, 1, 124.0f / 128, 0.523f, 0.047f});
    } else if (name == "chest") {
        BoxAll(v, {0, 0.3f, 0}, {0.4f, 0.3f, 0.3f}, whole);
    } else if (name == "jackpot") {
        const UvRect f[6] = {edge, edge, edge, edge, edge, whole};
        Box(v, {0, 0.5f, 0}, {0.4f, 0.5f, 0.3f}, f);
    } else if (name == "sphere") {
        Sphere(v, {0, 0, 0}, 0.5f, 16, 32);
    } else if (name == "cylinder") {
        Lathe(v, {{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, 32);
    } else if (name == "quad") {
        Face(v, {0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0}, whole);
    } else if (name == "cube") {
        BoxAll(v, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, whole);
    }
    return v;
}

}  // namespace

const std::vector<std::string>& MeshNames() {
    static const std::vector<std::string> names{"tile",       "die",      "pawn",    "coin",
                                                "cash_token", "chest",    "jackpot", "cube",
                                                "sphere",     "cylinder", "quad"};
    return names;
}

std::shared_ptr<const plat::MeshData> MeshNamed(const std::string& name) {
    // Built once, on first use, and shared by every renderer of the model.
    static std::map<std::string, std::shared_ptr<const plat::MeshData>> built;
    auto it = built.find(name);
    if (it != built.end()) return it->second;
    std::shared_ptr<const plat::MeshData> mesh;
    std::vector<plat::MeshVertex> v = Build(name);
    if (!v.empty()) mesh = std::make_shared<const plat::MeshData>(plat::MeshData{std::move(v)});
    built.emplace(name, mesh);
    return mesh;
}

}  // namespace content
