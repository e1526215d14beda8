/*
 * Fits the canvas into the window at the largest scale that shows it whole, centres it, and maps
 * points both ways, flipping y.
 */
#include "platform/pure/letterbox.h"

#include <algorithm>
#include <cmath>

namespace plat {

Letterbox Letterbox::Fit(int windowWidth, int windowHeight, float canvasWidth, float canvasHeight) {
    Letterbox lb;
    // Scale 0 marks a fit that isn't possible; WindowToCanvas checks for it before dividing.
    if (windowWidth <= 0 || windowHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0) {
        lb.scale = 0;
        return lb;
    }
    // A 1600 by 900 canvas in a 1920 by 1200 window: min(1.2, 1.33) = 1.2 gives 1920 by 1080, with
    // y = 60.
    lb.scale = std::min(windowWidth / canvasWidth, windowHeight / canvasHeight);
    lb.width = std::max(1, static_cast<int>(std::lround(canvasWidth * lb.scale)));
    lb.height = std::max(1, static_cast<int>(std::lround(canvasHeight * lb.scale)));
    lb.x = (windowWidth - lb.width) / 2;
    lb.y = (windowHeight - lb.height) / 2;
    return lb;
}

Vec2 Letterbox::WindowToCanvas(float wx, float wy) const {
    if (scale <= 0) return {};
    return {(wx - static_cast<float>(x)) / scale, (static_cast<float>(y + height) - wy) / scale};
}

Vec2 Letterbox::CanvasToWindow(Vec2 c) const {
    return {static_cast<float>(x) + c.x * scale, static_cast<float>(y + height) - c.y * scale};
}

}  // namespace plat
