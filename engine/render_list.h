#pragma once
// Turns the scene into the frame the desktop renderer draws: the first active camera and
// light, every active mesh renderer outside a canvas, playing particle effects, and each
// canvas's widgets depth first (the order taps see them), with canvas-group alpha, slider
// fills and text runs.
#include "platform/draw_list.h"

namespace eng {

class Scene;

// The pose the pawn takes while its animator's "Jump" flag is set: stretched up, narrowed.
constexpr float kHopStretch = 1.18f;
constexpr float kHopNarrow = 0.9f;

// Clears `out` and fills it from `scene`.
void BuildRenderList(const Scene& scene, plat::DrawList& out);

}  // namespace eng
