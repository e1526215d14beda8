/*
 * Rasterises anti-aliased shapes and text into a float RGBA buffer and converts it to 8-bit pixels
 * at the end. Shape methods describe themselves as signed distance functions, negative inside, and
 * pass them to FillSdf, which turns distance into coverage, asks the paint for a colour and
 * composites through Blend. Text skips that path and blends glyph bitmaps from stb_truetype. The
 * font is shared by all canvases, and Text draws nothing until LoadFont has succeeded.
 */
#include "tools/asset_gen/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace artgen {

namespace {
// g_font points into these bytes instead of holding a copy, so they must stay alive and unchanged
// while the font is in use.
std::vector<unsigned char> g_fontData;
stbtt_fontinfo g_font;
bool g_fontOk = false;

// Gives a one-pixel soft edge centred on the outline: a distance of -0.5 or less is full coverage,
// 0 is half, 0.25 is a quarter, and 0.5 or more is none.
float Coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Projects the point onto the segment and clamps to its ends, so points past an end measure to
// that endpoint. This is what rounds the caps in Line.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
    float len2 = vx * vx + vy * vy;
    // A zero-length segment would divide by zero; t = 0 makes it the distance to point a.
    float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0;
    float dx = wx - vx * t, dy = wy - vy * t;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

// Outside y0..y1 the end colours continue, and an empty or reversed range paints top everywhere.
Paint Paint::Vertical(Color top, Color bottom, float y0, float y1) {
    return Paint([=](float, float y) {
        float t = y1 > y0 ? std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f) : 0;
        return Mix(top, bottom, t);
    });
}

Paint Paint::Radial(Color inner, Color outer, float cx, float cy, float r) {
    return Paint([=](float x, float y) {
        float t = std::clamp(std::hypot(x - cx, y - cy) / r, 0.0f, 1.0f);
        return Mix(inner, outer, t);
    });
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Up to 1, f scales towards black; above 1 it moves towards white by f - 1. With f = 1.25 a
// channel of 0.6 becomes 0.7, and 2 or more gives white. Alpha is kept.
Color Shade(Color c, float f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    float t = std::min(1.0f, f - 1);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Color Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
            alpha};
}

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * height, Color(0, 0, 0, 0)) {}

void Canvas::Clear(Color c) {
    std::fill(px_.begin(), px_.end(), c);
}

// Source-over compositing with straight, not premultiplied, alpha. Pixels off the canvas are
// ignored, so shapes may hang over the edges.
void Canvas::Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float a = c.a * coverage;
    if (a <= 0) return;
    Color& d = px_[static_cast<size_t>(y) * w_ + x];
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    // Dividing by outA restores straight colour: over a fully transparent pixel the result is
    // exactly c, with no dark fringe from the cleared black. The channels need the old d.a, so
    // alpha is written last.
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Canvas::FillSdf(float x0, float y0, float x1, float y1,
                     const std::function<float(float, float)>& distance, const Paint& paint) {
    // The box grows by a pixel to keep the soft edge, then is clipped to the canvas.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) + 1);
    int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            // Distance and paint are both sampled at the pixel centre.
            float fx = x + 0.5f, fy = y + 0.5f;
            float cov = Coverage(distance(fx, fy));
            if (cov > 0) Blend(x, y, paint.at(fx, fy), cov);
        }
}

// Signed distance to a rounded rectangle.
std::function<float(float, float)> RoundRectDistance(float x0, float y0, float x1, float y1,
                                                     float r) {
    // Capping the radius at half the shorter side keeps hx and hy from going negative: a 10 by 4
    // box asked for r = 5 gets 2 and becomes a capsule.
    r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    return [=](float x, float y) {
        // Measures from the inner box spanned by the corner centres. The square root handles
        // points outside it, the min term points inside, and subtracting r moves the edge
        // outwards. In that 10 by 4 capsule the centre yields -2.
        float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

void Canvas::RoundRect(float x0, float y0, float x1, float y1, float r, const Paint& paint) {
    FillSdf(x0, y0, x1, y1, RoundRectDistance(x0, y0, x1, y1, r), paint);
}

void Canvas::RoundRectOutline(float x0, float y0, float x1, float y1, float r, float t,
                              const Paint& paint) {
    auto d = RoundRectDistance(x0, y0, x1, y1, r);
    // The band lies wholly inside the rectangle, so the plain bounds suffice. With t = 4,
    // distances 0 and -4 both map to 0, the band's edges, and -2 maps to its middle.
    FillSdf(
        x0, y0, x1, y1, [d, t](float x, float y) { return std::abs(d(x, y) + t / 2) - t / 2; },
        paint);
}

void Canvas::Circle(float cx, float cy, float r, const Paint& paint) {
    FillSdf(
        cx - r, cy - r, cx + r, cy + r,
        [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, paint);
}

// Unlike RoundRectOutline, the band straddles the radius, from r - t/2 to r + t/2.
void Canvas::Ring(float cx, float cy, float r, float t, const Paint& paint) {
    FillSdf(
        cx - r - t, cy - r - t, cx + r + t, cy + r + t,
        [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - t / 2; }, paint);
}

void Canvas::Line(float ax, float ay, float bx, float by, float t, const Paint& paint) {
    FillSdf(
        std::min(ax, bx) - t, std::min(ay, by) - t, std::max(ax, bx) + t, std::max(ay, by) + t,
        [=](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) - t / 2; }, paint);
}

void Canvas::Polygon(const std::vector<plat::Vec2>& pts, const Paint& paint) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (auto p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Capturing pts by reference works because FillSdf finishes calling the lambda before it
    // returns.
    FillSdf(
        x0, y0, x1, y1,
        [&pts](float x, float y) {
            float d = 1e9f;
            bool inside = false;
            // j trails i and starts at the last point, so the closing edge is included.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                d = std::min(d, SegmentDistance(x, y, pts[j].x, pts[j].y, pts[i].x, pts[i].y));
                // Even-odd test: each edge crossed to the right of the point flips inside.
                // Horizontal edges fail the first condition, which also keeps the division from
                // hitting zero.
                if ((pts[i].y > y) != (pts[j].y > y) &&
                    x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                    inside = !inside;
            }
            return inside ? -d : d;
        },
        paint);
}

void Canvas::Star(float cx, float cy, float outer, float inner, int points, float rotation,
                  const Paint& paint) {
    std::vector<plat::Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // The quarter turn back puts the first outer point at the top, since y grows downwards.
        // Five points give ten vertices, 36 degrees apart.
        float a = rotation - 1.5707963f + 3.14159265f * i / points;
        float r = i % 2 ? inner : outer;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    Polygon(pts, paint);
}

// Replaces the font for every canvas. If the file can't be opened the previous font stays; if
// parsing fails, Text is disabled.
bool Canvas::LoadFont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    g_fontData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    g_fontOk = stbtt_InitFont(&g_font, g_fontData.data(),
                              stbtt_GetFontOffsetForIndex(g_fontData.data(), 0)) != 0;
    return g_fontOk;
}

void Canvas::Text(const std::string& text, float cx, float cy, float size, Color color,
                  float outline, Color outlineColor) {
    if (!g_fontOk || text.empty()) return;
    float scale = stbtt_ScaleForPixelHeight(&g_font, size);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&g_font, &ascent, &descent, &gap);
    // Measure, then draw each glyph's coverage centred on (cx, cy).
    float width = 0;
    // Must add up advances and kerning exactly as the drawing pass does, or the text drifts off
    // centre.
    for (size_t i = 0; i < text.size(); ++i) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&g_font, text[i], &adv, &lsb);
        width += adv * scale;
        if (i + 1 < text.size())
            width += stbtt_GetCodepointKernAdvance(&g_font, text[i], text[i + 1]) * scale;
    }
    // descent is negative in stb_truetype, so the sum is a difference: 800 and -200 at scale 0.05
    // give 30, placing the baseline 15 below cy.
    float capHeight = (ascent + descent) * scale;  // about the height of the digits
    float baseline = cy + capHeight / 2;
    auto pass = [&](Color c, float grow) {
        float x = cx - width / 2;
        for (size_t i = 0; i < text.size(); ++i) {
            int w = 0, h = 0, ox = 0, oy = 0;
            // The fraction of x goes into the glyph rendering and its floor into bx, so spacing
            // isn't rounded to whole pixels.
            unsigned char* bmp = stbtt_GetCodepointBitmapSubpixel(
                &g_font, scale, scale, x - std::floor(x), 0, text[i], &w, &h, &ox, &oy);
            int bx = static_cast<int>(std::floor(x)) + ox, by = static_cast<int>(baseline) + oy;
            int r = static_cast<int>(std::ceil(grow));
            for (int yy = -r; yy < h + r; ++yy)
                for (int xx = -r; xx < w + r; ++xx) {
                    float cov = 0;
                    if (grow <= 0) {
                        if (xx >= 0 && yy >= 0 && xx < w && yy < h) cov = bmp[yy * w + xx] / 255.0f;
                    } else {
                        // Dilate: the strongest coverage within the outline radius.
                        for (int dy = -r; dy <= r; ++dy)
                            for (int dx = -r; dx <= r; ++dx) {
                                // Skipping offsets beyond the radius makes the brush a disc, which
                                // rounds the outline's corners.
                                if (dx * dx + dy * dy > grow * grow) continue;
                                int sx = xx + dx, sy = yy + dy;
                                if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                                    cov = std::max(cov, bmp[sy * w + sx] / 255.0f);
                            }
                    }
                    if (cov > 0) Blend(bx + xx, by + yy, c, cov);
                }
            // stb_truetype allocates a bitmap per glyph, and it belongs to this loop.
            stbtt_FreeBitmap(bmp, nullptr);
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&g_font, text[i], &adv, &lsb);
            x += adv * scale;
            if (i + 1 < text.size())
                x += stbtt_GetCodepointKernAdvance(&g_font, text[i], text[i + 1]) * scale;
        }
    };
    // The outline goes first so that the fill covers its inner part.
    if (outline > 0) pass(outlineColor, outline);
    pass(color, 0);
}

// The factor is clamped to 0..1, so this can only lower alpha; colour is untouched.
void Canvas::FadeAlpha(const std::function<float(float, float)>& f) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            px_[static_cast<size_t>(y) * w_ + x].a *= std::clamp(f(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
}

plat::ImageRgba Canvas::ToImage() const {
    plat::ImageRgba img;
    img.width = w_;
    img.height = h_;
    img.pixels.resize(px_.size() * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
        const Color& c = px_[i];
        // Clamping comes before scaling so that the cast can't wrap; rounding takes 0.5 to 128.
        img.pixels[i * 4 + 0] =
            static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
        img.pixels[i * 4 + 1] =
            static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
        img.pixels[i * 4 + 2] =
            static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
        img.pixels[i * 4 + 3] =
            static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
    return img;
}

}  // namespace artgen
