#pragma once
// One frame as the desktop renderer sees it, with no engine types: a camera and a light over
// the 3D items, particle bursts, and the UI on the 1080 x 1920 canvas in draw order (the layer
// behind the world, then the one over it), and the ad overlay when one is up.
//
// World coordinates are the game's: y up, the camera looking along its own +z. Models come as
// plain triangles with the item; the renderer knows none by name.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pure/math.h"

namespace plat {

struct DrawCamera {
    Vec3 position{0, 5, -10};
    Quat rotation;
    float fieldOfView = 40;  // vertical, degrees
    float nearClip = 0.1f, farClip = 100;
    Color background{0.25f, 0.55f, 0.85f, 1};
};

struct DrawLight {
    Vec3 direction{-0.4f, -1.0f, 0.5f};  // the way the light travels
    Color color = Color::White();
    float intensity = 1;
    float ambient = 0.35f;
};

struct MeshVertex {
    float px, py, pz, nx, ny, nz, u, v;
};

// A model: triangles, three vertices each, with outward normals and texture coordinates.
struct MeshData {
    std::vector<MeshVertex> vertices;
};

struct MeshItem {
    float world[16] = {};                  // column-major model matrix
    std::string mesh;                      // the model's name, for tests and logs
    std::shared_ptr<const MeshData> data;  // null draws nothing
    std::string texture;                   // image file; empty draws the colour alone
    Color color = Color::White();
    Color occluded{0, 0, 0, 0};  // alpha > 0: drawn flat in this colour where hidden
    bool decal = false;          // unlit, after the solid models, batched by texture
};

// A burst of sparkles, `progress` 0 at the start and 1 at its end.
struct ParticleBurst {
    Vec3 position;  // world position, or a canvas point for a burst on the UI
    float progress = 0;
    float size = 1;  // spread: world units, or canvas units on the UI
    unsigned seed = 0;
    bool onCanvas = false;
};

struct TextRunDraw {
    std::string text;  // UTF-8; '\n' breaks the line
    Color color = Color::White();
    float size = 40;  // canvas units
};

struct UiItem {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    // The rect on the canvas (origin bottom left, y up) before rotation about its centre.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float rotation = 0;            // radians, counter-clockwise
    Color color = Color::White();  // alpha already includes every canvas group above
    std::string sprite;            // image file; empty is a plain colour rect
    float fill = 1;                // shown part, from the left
    // The part of the picture the rect shows; past 0..1 it goes on mirrored.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool flipX = false, flipY = false;
    // Quad: drawn this many mip levels softer (a backdrop's out-of-focus sides).
    float blur = 0;
    // Text: runs [firstRun, firstRun + runCount) of DrawList::runs, centred in the rect.
    size_t firstRun = 0, runCount = 0;
    // Text: the rim's colour; unset, light letters get a dark rim and dark ones none.
    std::optional<Color> outline;
};

struct AdOverlayDraw {
    bool rewarded = true;
    std::string placement;
    double secondsLeft = 0;
    bool canClose = false;
};

struct DrawList {
    float canvasWidth = 1080, canvasHeight = 1920;
    bool hasCamera = false;
    DrawCamera camera;
    DrawLight light;
    std::vector<MeshItem> meshes;
    std::vector<ParticleBurst> particles;
    std::vector<UiItem> background;  // drawn before the world
    std::vector<UiItem> ui;          // drawn over the world
    std::vector<TextRunDraw> runs;
    std::optional<AdOverlayDraw> ad;  // the ad on screen, drawn as `overlay`
    std::vector<UiItem> overlay;      // drawn over everything else

    // Empties the lists but keeps their storage for the next frame.
    void Clear() {
        hasCamera = false;
        camera = {};
        light = {};
        meshes.clear();
        particles.clear();
        background.clear();
        ui.clear();
        runs.clear();
        ad.reset();
        overlay.clear();
    }
};

// Where the ad overlay's buttons sit on the canvas.
struct AdOverlayLayout {
    static constexpr float kCloseX0 = 900, kCloseY0 = 1740, kCloseX1 = 1040, kCloseY1 = 1880;
    static constexpr float kAdX0 = 240, kAdY0 = 360, kAdX1 = 840, kAdY1 = 520;
    static bool InClose(Vec2 p) {
        return p.x >= kCloseX0 && p.x <= kCloseX1 && p.y >= kCloseY0 && p.y <= kCloseY1;
    }
    static bool InAdButton(Vec2 p) {
        return p.x >= kAdX0 && p.x <= kAdX1 && p.y >= kAdY0 && p.y <= kAdY1;
    }
};

}  // namespace plat
