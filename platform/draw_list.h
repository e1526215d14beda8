#pragma once
// One frame as the desktop renderer sees it, with no engine types: a camera and a light over
// the 3D items, particle bursts, and the UI on the 1080 x 1920 canvas in draw order (the layer
// behind the world, then the one over it), and the ad overlay when one is up.
//
// World coordinates are the game's: y up, the camera looking along its own +z.
// Meshes the renderer builds, at scale 1:
//   "tile"     0.92 x 0.2 x 0.96 slab, its top face at y = 0, texture on the top
//   "die"      cube of edge 0.6 centred (the physical die); faces +X,-X,+Y,-Y,+Z,-Z show
//              3,4,1,6,2,5 pips, or the six values written after a colon ("die:316254")
//   "pawn"     a game piece 0.0085 tall, base at y = 0: the pawn's scene scale of about 103
//              makes it about 0.9 tall
//   "coin"     disc of diameter 1 and thickness 0.12 facing +z, centred
//   "chest"    0.8 x 0.6 x 0.6 box, base at y = 0
//   "jackpot"  0.8 x 1 x 0.6 cabinet, base at y = 0, texture on the front
//   "cube", "sphere", "cylinder" unit size, centred; "quad" 1 x 1 in the xy plane facing -z
// Any other name draws a cube.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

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

struct MeshItem {
    float world[16] = {};  // column-major model matrix
    std::string mesh;
    std::string texture;  // image file; empty draws the colour alone
    Color color = Color::White();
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
    bool flipX = false, flipY = false;
    // Text: runs [firstRun, firstRun + runCount) of DrawList::runs, centred in the rect.
    size_t firstRun = 0, runCount = 0;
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

// Pips on the faces +X,-X,+Y,-Y,+Z,-Z of a "die" mesh, or of "die:abcdef".
inline std::array<int, 6> DieFaceValues(const std::string& mesh) {
    std::array<int, 6> faces{3, 4, 1, 6, 2, 5};
    if (mesh.size() != 10 || mesh.compare(0, 4, "die:") != 0) return faces;
    std::array<int, 6> custom{};
    for (int i = 0; i < 6; ++i) {
        int v = mesh[4 + static_cast<size_t>(i)] - '0';
        if (v < 1 || v > 6) return faces;
        custom[static_cast<size_t>(i)] = v;
    }
    return custom;
}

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
