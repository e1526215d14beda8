#pragma once
// A small anti-aliased painter for the generated art: shapes are filled by their signed
// distance, colours blend over what is there, text comes from a TrueType font.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/image_io.h"
#include "platform/math.h"

namespace artgen {

using plat::Color;

// A colour per pixel position (gradients); plain colours convert.
struct Paint {
    std::function<Color(float x, float y)> at;
    Paint(Color c) : at([c](float, float) { return c; }) {}  // NOLINT: plain colours convert
    explicit Paint(std::function<Color(float, float)> f) : at(std::move(f)) {}
    // From `top` at y0 to `bottom` at y1.
    static Paint Vertical(Color top, Color bottom, float y0, float y1);
    static Paint Radial(Color inner, Color outer, float cx, float cy, float r);
};

Color Mix(Color a, Color b, float t);
Color Shade(Color c, float f);  // f < 1 darker, > 1 lighter
Color Hex(uint32_t rgb, float alpha = 1);

class Canvas {
  public:
    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    void Clear(Color c);
    // Blends `paint` wherever `distance` (pixels, negative inside) says, bounded by the box.
    void FillSdf(float x0, float y0, float x1, float y1,
                 const std::function<float(float, float)>& distance, const Paint& paint);
    void RoundRect(float x0, float y0, float x1, float y1, float radius, const Paint& paint);
    void RoundRectOutline(float x0, float y0, float x1, float y1, float radius, float thickness,
                          const Paint& paint);
    void Circle(float cx, float cy, float r, const Paint& paint);
    void Ring(float cx, float cy, float r, float thickness, const Paint& paint);
    void Line(float ax, float ay, float bx, float by, float thickness, const Paint& paint);
    void Polygon(const std::vector<plat::Vec2>& points, const Paint& paint);
    void Star(float cx, float cy, float outer, float inner, int points, float rotation,
              const Paint& paint);
    // Text centred on (cx, cy), `size` pixels tall, with an outline when `outline` > 0.
    void Text(const std::string& text, float cx, float cy, float size, Color color,
              float outline = 0, Color outlineColor = {0, 0, 0, 1});
    // Multiplies every pixel's alpha by f(x, y).
    void FadeAlpha(const std::function<float(float, float)>& f);

    plat::ImageRgba ToImage() const;
    static bool LoadFont(const std::string& path);

  private:
    void Blend(int x, int y, Color c, float coverage);
    int w_, h_;
    std::vector<Color> px_;
};

}  // namespace artgen
