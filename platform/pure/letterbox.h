#pragma once
// The UI canvas fitted into a window of any size, keeping its aspect: bars on the sides or
// at the top and bottom. Window points are in pixels from the top left; canvas points in
// canvas units from the bottom left.
#include "platform/pure/math.h"

namespace plat {

struct Letterbox {
    float scale = 1;                          // window pixels per canvas unit
    int x = 0, y = 0, width = 0, height = 0;  // the canvas area in the window, from the top left

    static Letterbox Fit(int windowWidth, int windowHeight, float canvasWidth, float canvasHeight);
    // Points on the bars map outside the canvas.
    Vec2 WindowToCanvas(float wx, float wy) const;
    Vec2 CanvasToWindow(Vec2 canvas) const;
};

}  // namespace plat
