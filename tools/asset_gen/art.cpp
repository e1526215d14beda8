/*
 * Draws the game's pictures in code: a name or path picks a branch, and the branch builds the
 * picture from gradients, circles, polygons and text. The four functions after the unnamed
 * namespace are the entry points; each makes a canvas of the asked size, passes it to the helpers
 * and returns it. Helpers place shapes in a Box of pixels with y downwards, mostly by fractions of
 * its size, so a drawing scales with its canvas. Later shapes cover earlier ones, so calls run
 * from back to front, and FadeAlpha comes after the shapes it fades. Only constants are shared
 * between calls.
 */
#include "tools/asset_gen/art.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

constexpr float kPi = 3.14159265f;

// The palette: warm, saturated, readable on a phone.
const Color kGold = Hex(0xFFC93C), kGoldDark = Hex(0xD98A0B), kGoldLight = Hex(0xFFF1A8);
const Color kGreen = Hex(0x3CCB5A), kGreenDark = Hex(0x1E8C3A);
const Color kBlue = Hex(0x3D9BFF), kBlueDark = Hex(0x1F5FC7);
const Color kRed = Hex(0xFF5A5F), kRedDark = Hex(0xC1272D);
const Color kPurple = Hex(0xA15CFF), kPurpleDark = Hex(0x6526C2);
const Color kOrange = Hex(0xFF9F1C);
const Color kCream = Hex(0xFFF7E6), kInk = Hex(0x3B2A4D), kWhite{1, 1, 1, 1};
const Color kTeal = Hex(0x22C7B8), kTealDark = Hex(0x0E8A80);

// A rectangle in canvas pixels, kept as its edges rather than as a corner and a size. The centre
// and the size are worked out on each call.
struct Box {
    float x0, y0, x1, y1;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
    // Moves all four edges inwards: {0, 0, 100, 40} inset by 10 is {10, 10, 90, 30}. Nothing stops
    // the edges from crossing, so d has to stay under half the shorter side.
    Box Inset(float d) const { return {x0 + d, y0 + d, x1 - d, y1 - d}; }
};

// The box of the entire canvas. It starts at 0, 0, which is why code using it can write b.w() * f
// for a position where a general box needs b.x0 + b.w() * f.
Box All(const Canvas& c) {
    return {0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
}

// A glossy button: darker base for depth, a gradient face, a highlight on top.
void Button(Canvas& c, Box b, Color face, const std::string& label = "", float textScale = 0.45f) {
    // The corner follows the height but is capped by the width, so narrow buttons don't turn into
    // pills: 200 x 100 gives min(35, 40) = 35, 100 x 100 gives min(35, 20) = 20.
    float r = std::min(b.h() * 0.35f, b.w() * 0.2f);
    float depth = b.h() * 0.08f;
    // The base starts `depth` lower and the face ends `depth` higher, so together they fill the
    // box exactly. At a height of 100 the base covers 8 to 100 and the face 0 to 92, leaving a
    // dark lip of 8 at the bottom.
    c.RoundRect(b.x0, b.y0 + depth, b.x1, b.y1, r, Shade(face, 0.6f));
    c.RoundRect(b.x0, b.y0, b.x1, b.y1 - depth, r,
                Paint::Vertical(Shade(face, 1.25f), face, b.y0, b.y1 - depth));
    c.RoundRect(b.x0 + b.w() * 0.06f, b.y0 + b.h() * 0.08f, b.x1 - b.w() * 0.06f,
                b.y0 + b.h() * 0.36f, r * 0.6f, Color(1, 1, 1, 0.28f));
    // The text is centred on the face, not on the box: at a height of 100 the face's middle is 46,
    // which is 50 less half the depth of 8. Callers adding an icon of their own lift it by 4% of
    // the height for the same reason.
    if (!label.empty())
        c.Text(label, b.cx(), b.cy() - depth / 2, b.h() * textScale, kWhite, b.h() * 0.05f,
               Shade(face, 0.45f));
}

// r is the radius of the face; the edge under it is shifted down, so the coin reaches 1.06 r below
// cy and callers have to leave that room. `dim` swaps the golds for greys and changes nothing in
// the shape.
void GoldCoin(Canvas& c, float cx, float cy, float r, bool dim = false) {
    Color gold = dim ? Hex(0xC9C2B0) : kGold, dark = dim ? Hex(0x8C857A) : kGoldDark;
    c.Circle(cx, cy + r * 0.06f, r, Shade(dark, 0.8f));
    // The gradient starts up and to the left of the middle, as if lit from there. The farthest rim
    // point is about 1 + 0.3 * 1.414 = 1.42 r from that start, inside the 1.6 r radius, so the
    // shading runs on to the rim without a flat band.
    c.Circle(cx, cy, r,
             Paint::Radial(Shade(gold, 1.3f), dark, cx - r * 0.3f, cy - r * 0.3f, r * 1.6f));
    c.Ring(cx, cy, r * 0.78f, r * 0.08f, Shade(dark, 0.9f));
    c.Star(cx, cy, r * 0.5f, r * 0.22f, 5, 0, dim ? Hex(0xE8E3D8) : kGoldLight);
    c.Circle(cx - r * 0.4f, cy - r * 0.45f, r * 0.13f, Color(1, 1, 1, 0.7f));
}

// The cash look before the exchange opens: a teal gem coin, no currency sign.
void CashCoinA(Canvas& c, float cx, float cy, float r, bool dim = false) {
    Color face = dim ? Hex(0xB5C9C6) : kTeal, dark = dim ? Hex(0x7A8C8A) : kTealDark;
    // Same edge, face and highlight as GoldCoin, so the two coins match in size and light when
    // given the same r; only the colours and the emblem differ.
    c.Circle(cx, cy + r * 0.06f, r, Shade(dark, 0.8f));
    c.Circle(cx, cy, r,
             Paint::Radial(Shade(face, 1.35f), dark, cx - r * 0.3f, cy - r * 0.3f, r * 1.6f));
    std::vector<plat::Vec2> gem{{cx, cy - r * 0.55f},
                                {cx + r * 0.5f, cy - r * 0.1f},
                                {cx, cy + r * 0.6f},
                                {cx - r * 0.5f, cy - r * 0.1f}};
    c.Polygon(gem, dim ? Hex(0xE0ECEA) : Hex(0xC9FFF8));
    // Joins the gem's left and right corners, which share this height, and so splits it into an
    // upper and a lower facet.
    c.Line(cx - r * 0.5f, cy - r * 0.1f, cx + r * 0.5f, cy - r * 0.1f, r * 0.06f, dark);
    c.Circle(cx - r * 0.4f, cy - r * 0.45f, r * 0.13f, Color(1, 1, 1, 0.7f));
}

// The cash look once the exchange is open: a green banknote with a dollar sign.
void Banknote(Canvas& c, float cx, float cy, float w, float h, float tilt = 0, bool dim = false) {
    Color paper = dim ? Hex(0xC8D6C8) : Hex(0x7EDC7A), dark = dim ? Hex(0x8A998A) : kGreenDark;
    float s = std::sin(tilt), co = std::cos(tilt);
    // Turns a point given relative to the note's centre by `tilt` radians, then moves it to the
    // centre. With y downwards a positive tilt turns clockwise; the -0.2 from CashIcon lifts the
    // right end.
    auto pt = [&](float x, float y) {
        return plat::Vec2{cx + x * co - y * s, cy + x * s + y * co};
    };
    // The shadow's offset is added before the turn, so it lies along the note's own lower edge at
    // any tilt rather than straight down the canvas.
    c.Polygon({pt(-w / 2, -h / 2 + h * 0.08f), pt(w / 2, -h / 2 + h * 0.08f),
               pt(w / 2, h / 2 + h * 0.08f), pt(-w / 2, h / 2 + h * 0.08f)},
              Shade(dark, 0.8f));
    c.Polygon({pt(-w / 2, -h / 2), pt(w / 2, -h / 2), pt(w / 2, h / 2), pt(-w / 2, h / 2)}, paper);
    c.Polygon({pt(-w * 0.42f, -h * 0.36f), pt(w * 0.42f, -h * 0.36f), pt(w * 0.42f, h * 0.36f),
               pt(-w * 0.42f, h * 0.36f)},
              Shade(paper, 1.2f));
    // The centre is the one point the tilt doesn't move, so the disc sits at cx, cy. The sign is
    // given no angle and stays upright on a tilted note.
    plat::Vec2 m = pt(0, 0);
    c.Circle(m.x, m.y, h * 0.32f, dark);
    c.Text("$", m.x, m.y, h * 0.5f, kWhite);
}

// Picks one of the two cash looks and fits it to the box: the note takes 90% of the width and 55%
// of the height, the coin a radius of 42% of the shorter side.
void CashIcon(Canvas& c, Box b, bool lookB, bool dim = false) {
    float r = std::min(b.w(), b.h()) * 0.42f;
    if (lookB)
        Banknote(c, b.cx(), b.cy(), b.w() * 0.9f, b.h() * 0.55f, -0.2f, dim);
    else
        CashCoinA(c, b.cx(), b.cy(), r, dim);
}

// The 10 for the shadow's drop is in pixels and doesn't grow with the panel, unlike the corner and
// the rim. Frame and shadow both stay inside the box.
void Panel(Canvas& c, Box b, Color edge) {
    float r = std::min(b.w(), b.h()) * 0.08f;
    c.RoundRect(b.x0, b.y0 + 10, b.x1, b.y1, r, Color(0, 0, 0, 0.25f));
    c.RoundRect(b.x0, b.y0, b.x1, b.y1 - 10, r, edge);
    // The rim is measured from the frame, which ends 10 above the box, so it is equally wide on
    // all four sides. For 400 x 300 the frame ends at 290, the rim is 10.5 and the cream runs from
    // 10.5 to 279.5.
    Box in = Box{b.x0, b.y0, b.x1, b.y1 - 10}.Inset(std::min(b.w(), b.h()) * 0.035f);
    c.RoundRect(in.x0, in.y0, in.x1, in.y1, r * 0.7f,
                Paint::Vertical(kCream, Hex(0xFFE8C2), in.y0, in.y1));
}

void Ribbon(Canvas& c, Box b, Color face, const std::string& label) {
    // How far the tail's outer edge is cut in. The fifth point of each tail carries it, at 62% of
    // the height, about halfway down a tail that runs from 25% to 100%.
    float notch = b.h() * 0.35f;
    Color dark = Shade(face, 0.6f);
    c.Polygon({{b.x0, b.y0 + b.h() * 0.25f},
               {b.x0 + b.w() * 0.16f, b.y0 + b.h() * 0.25f},
               {b.x0 + b.w() * 0.16f, b.y1},
               {b.x0, b.y1},
               {b.x0 + notch, b.y0 + b.h() * 0.62f}},
              dark);
    // The right tail mirrors the left one, so a change to one has to be made to both.
    c.Polygon({{b.x1, b.y0 + b.h() * 0.25f},
               {b.x1 - b.w() * 0.16f, b.y0 + b.h() * 0.25f},
               {b.x1 - b.w() * 0.16f, b.y1},
               {b.x1, b.y1},
               {b.x1 - notch, b.y0 + b.h() * 0.62f}},
              dark);
    // Drawn after the tails to cover their inner ends: it starts at 10% of the width and they
    // reach 16%. It ends 15% short of the bottom, so the tails hang out below.
    c.RoundRect(b.x0 + b.w() * 0.1f, b.y0, b.x1 - b.w() * 0.1f, b.y1 - b.h() * 0.15f, b.h() * 0.18f,
                Paint::Vertical(Shade(face, 1.2f), face, b.y0, b.y1));
    // The band is 85% of the box high, so its label is centred at half of that.
    if (!label.empty())
        c.Text(label, b.cx(), b.y0 + (b.h() * 0.85f) / 2, b.h() * 0.42f, kWhite, b.h() * 0.05f,
               dark);
}

// Works on the whole canvas, because the fade at the end touches every pixel; anything drawn
// before it would be faded too.
void Rays(Canvas& c, Color col, int count) {
    Box b = All(c);
    float cx = b.cx(), cy = b.cy(), R = std::min(b.w(), b.h()) / 2;
    for (int i = 0; i < count; ++i) {
        // Each ray takes half of its share of the circle, leaving an equal gap: 16 rays are 22.5
        // degrees apart and 11.25 degrees wide.
        float a0 = 2 * kPi * i / count, a1 = a0 + kPi / count;
        c.Polygon({{cx, cy},
                   {cx + R * 1.5f * std::cos(a0), cy + R * 1.5f * std::sin(a0)},
                   {cx + R * 1.5f * std::cos(a1), cy + R * 1.5f * std::sin(a1)}},
                  col);
    }
    // Full strength in the middle, about 0.41 halfway out (0.5 to the power 1.3) and zero from R
    // on. The rays are drawn out to 1.5 R, so it is this fade and not their ends that shapes the
    // outer edge.
    c.FadeAlpha([=](float x, float y) {
        float d = std::hypot(x - cx, y - cy) / R;
        return std::pow(std::max(0.0f, 1 - d), 1.3f);
    });
}

void Glow(Canvas& c, Color col) {
    Box b = All(c);
    float R = std::min(b.w(), b.h()) / 2;
    c.Circle(b.cx(), b.cy(), R, col);
    // Squaring makes the light fall off faster than in Rays: halfway out a quarter is left. It
    // reaches zero at the disc's rim, so no edge shows.
    c.FadeAlpha([=](float x, float y) {
        float d = std::hypot(x - b.cx(), y - b.cy()) / R;
        return std::max(0.0f, 1 - d) * std::max(0.0f, 1 - d);
    });
}

// Draws either the empty trough or the fill. The trough has its own fixed colours, so `col` counts
// only for the fill. Half the height as radius gives round ends.
void Bar(Canvas& c, Box b, Color col, bool background) {
    float r = b.h() / 2;
    if (background) {
        c.RoundRect(b.x0, b.y0, b.x1, b.y1, r, Hex(0x3B2A4D, 0.85f));
        // Taking the same 4 pixels from the radius as from the edges keeps the inner ends
        // concentric with the outer ones, so the border is even all round.
        c.RoundRect(b.x0 + 4, b.y0 + 4, b.x1 - 4, b.y1 - 4, r - 4, Hex(0x221830, 0.9f));
    } else {
        c.RoundRect(b.x0, b.y0, b.x1, b.y1, r,
                    Paint::Vertical(Shade(col, 1.3f), Shade(col, 0.85f), b.y0, b.y1));
        c.RoundRect(b.x0 + r * 0.5f, b.y0 + b.h() * 0.12f, b.x1 - r * 0.5f, b.y0 + b.h() * 0.4f,
                    r * 0.3f, Color(1, 1, 1, 0.35f));
    }
}

void Bolt(Canvas& c, Box b, Color col) {
    // Maps fractions of the box to pixels, so the outline below can be read as a drawing in a unit
    // square.
    auto p = [&](float fx, float fy) { return plat::Vec2{b.x0 + b.w() * fx, b.y0 + b.h() * fy}; };
    std::vector<plat::Vec2> bolt{p(0.58f, 0.04f), p(0.2f, 0.56f), p(0.46f, 0.56f),
                                 p(0.36f, 0.96f), p(0.8f, 0.4f),  p(0.54f, 0.4f)};
    std::vector<plat::Vec2> shadow;
    // The shadow is shifted by 4% of the box. The bolt's lowest point is at 96%, so its shadow
    // ends exactly at the bottom edge and isn't cut.
    for (auto q : bolt)
        shadow.push_back({q.x + b.w() * 0.04f, q.y + b.h() * 0.04f});
    c.Polygon(shadow, Shade(col, 0.55f));
    c.Polygon(bolt, Paint::Vertical(Shade(col, 1.3f), col, b.y0, b.y1));
}

void Heart(Canvas& c, Box b, Color col) {
    // The radius comes from the width alone while the heights come from the box's height, so the
    // parts meet as a heart only in a box that is about square. The lobes are centred at 30% and
    // 70% of the width and overlap in the middle, as 0.3 + 0.24 is more than 0.7 - 0.24.
    float r = b.w() * 0.24f;
    c.Circle(b.x0 + b.w() * 0.3f, b.y0 + b.h() * 0.36f, r, col);
    c.Circle(b.x0 + b.w() * 0.7f, b.y0 + b.h() * 0.36f, r, col);
    c.Polygon({{b.x0 + b.w() * 0.08f, b.y0 + b.h() * 0.45f},
               {b.x1 - b.w() * 0.08f, b.y0 + b.h() * 0.45f},
               {b.cx(), b.y0 + b.h() * 0.9f}},
              col);
}

// Two strokes sharing the corner at 42%, 76%, which must stay the same in both calls or the mark
// breaks apart. `thick` is in pixels, not a fraction of the box.
void Check(Canvas& c, Box b, Color col, float thick) {
    c.Line(b.x0 + b.w() * 0.18f, b.y0 + b.h() * 0.52f, b.x0 + b.w() * 0.42f, b.y0 + b.h() * 0.76f,
           thick, col);
    c.Line(b.x0 + b.w() * 0.42f, b.y0 + b.h() * 0.76f, b.x0 + b.w() * 0.84f, b.y0 + b.h() * 0.26f,
           thick, col);
}

void PlayIcon(Canvas& c, float cx, float cy, float r) {
    c.RoundRect(cx - r, cy - r * 0.75f, cx + r, cy + r * 0.75f, r * 0.25f, kWhite);
    c.Polygon(
        {{cx - r * 0.3f, cy - r * 0.4f}, {cx + r * 0.45f, cy}, {cx - r * 0.3f, cy + r * 0.4f}},
        kRed);
}

// Pip layout of a die face, in the unit square.
void Pips(Canvas& c, Box b, int value) {
    // The three rows and columns pips can stand in. Spot 0 is the centre, 1 to 4 are the corners
    // and 5 and 6 the middles of the left and right sides.
    const float lo = 0.27f, mid = 0.5f, hi = 0.73f;
    const plat::Vec2 layout[7] = {{mid, mid}, {lo, lo},  {hi, hi}, {hi, lo},
                                  {lo, hi},   {lo, mid}, {hi, mid}};
    // Which of the seven spots each value uses.
    const bool used[7][7] = {{true, false, false, false, false, false, false},
                             {false, true, true, false, false, false, false},
                             {true, true, true, false, false, false, false},
                             {false, true, true, true, true, false, false},
                             {true, true, true, true, true, false, false},
                             {false, true, true, true, true, true, true},
                             {}};
    // Gathers the spots for the value: 3 takes spots 0, 1 and 2, the centre with the upper left
    // and lower right corners; 5 takes spots 0 to 4. A value outside 1 to 6 leaves the list empty
    // and the face blank.
    std::vector<plat::Vec2> at;
    for (int i = 0; i < 7; ++i)
        if (value >= 1 && value <= 6 && used[value - 1][i]) at.push_back(layout[i]);
    // Big pips: the die is small on the board and its value must read at a glance.
    float r = b.w() * (value == 1 ? 0.15f : 0.1f);
    // On a six, pips in a column are 0.23 of the width apart and 0.2 across, which leaves a gap of
    // only 0.03; a radius above 0.115 would make them touch. The one is alone on its face and can
    // be larger and red.
    for (auto p : at)
        c.Circle(b.x0 + b.w() * p.x, b.y0 + b.h() * p.y, r, value == 1 ? kRedDark : kInk);
}

// A white face inside a thin grey border, with the pips placed by the full box and not by the
// white part. Radii and pips come from the width, so the box should be square.
void DieFace(Canvas& c, Box b, int value) {
    c.RoundRect(b.x0, b.y0, b.x1, b.y1, b.w() * 0.16f, Hex(0xE6E0F0));
    Box in = b.Inset(b.w() * 0.04f);
    c.RoundRect(in.x0, in.y0, in.x1, in.y1, in.w() * 0.16f,
                Paint::Vertical(kWhite, Hex(0xF2EEF8), in.y0, in.y1));
    Pips(c, b, value);
}

void Gear(Canvas& c, Box b, Color col) {
    float cx = b.cx(), cy = b.cy(), R = b.w() * 0.34f;
    for (int i = 0; i < 8; ++i) {
        float a = 2 * kPi * i / 8;
        // Each of the eight teeth is a short thick line starting at 0.6 R, well inside the 0.85 R
        // disc drawn next, so no gap shows where tooth and disc meet. The tips reach 1.15 R.
        c.Line(cx + R * 0.6f * std::cos(a), cy + R * 0.6f * std::sin(a),
               cx + R * 1.15f * std::cos(a), cy + R * 1.15f * std::sin(a), R * 0.4f, col);
    }
    c.Circle(cx, cy, R * 0.85f, col);
    // The hub is a darker disc, not a hole: what lies behind the gear doesn't show through.
    c.Circle(cx, cy, R * 0.35f, Shade(col, 0.5f));
}

void RoundIconButton(Canvas& c, Box b, Color face) {
    float r = std::min(b.w(), b.h()) / 2;
    // The disc is 94% of the half size and its shadow sits 6% lower, so the shadow ends exactly at
    // the edge of a square box.
    c.Circle(b.cx(), b.cy() + r * 0.06f, r * 0.94f, Shade(face, 0.6f));
    c.Circle(b.cx(), b.cy(), r * 0.94f, Paint::Vertical(Shade(face, 1.3f), face, b.y0, b.y1));
    c.Circle(b.cx(), b.cy() - r * 0.45f, r * 0.4f, Color(1, 1, 1, 0.2f));
}

void Note(Canvas& c, Box b, Color col) {
    c.Circle(b.x0 + b.w() * 0.34f, b.y0 + b.h() * 0.7f, b.w() * 0.12f, col);
    c.Circle(b.x0 + b.w() * 0.7f, b.y0 + b.h() * 0.62f, b.w() * 0.12f, col);
    // The stems stand 0.1 of the width right of their heads' centres, within the head radius of
    // 0.12, so stem and head join. The beam drawn last links the two stem tops and has to use the
    // same end points.
    c.Line(b.x0 + b.w() * 0.44f, b.y0 + b.h() * 0.7f, b.x0 + b.w() * 0.44f, b.y0 + b.h() * 0.25f,
           b.w() * 0.06f, col);
    c.Line(b.x0 + b.w() * 0.8f, b.y0 + b.h() * 0.62f, b.x0 + b.w() * 0.8f, b.y0 + b.h() * 0.17f,
           b.w() * 0.06f, col);
    c.Line(b.x0 + b.w() * 0.44f, b.y0 + b.h() * 0.25f, b.x0 + b.w() * 0.8f, b.y0 + b.h() * 0.17f,
           b.w() * 0.1f, col);
}

void Speaker(Canvas& c, Box b, Color col) {
    c.Polygon({{b.x0 + b.w() * 0.2f, b.y0 + b.h() * 0.4f},
               {b.x0 + b.w() * 0.36f, b.y0 + b.h() * 0.4f},
               {b.x0 + b.w() * 0.56f, b.y0 + b.h() * 0.22f},
               {b.x0 + b.w() * 0.56f, b.y0 + b.h() * 0.78f},
               {b.x0 + b.w() * 0.36f, b.y0 + b.h() * 0.6f},
               {b.x0 + b.w() * 0.2f, b.y0 + b.h() * 0.6f}},
              col);
    // Whole rings around the middle of the cone's mouth. They have the speaker's colour, so where
    // they cross it they merge into it, and the parts to the right read as sound waves.
    c.Ring(b.x0 + b.w() * 0.56f, b.cy(), b.w() * 0.14f, b.w() * 0.05f, col);
    c.Ring(b.x0 + b.w() * 0.56f, b.cy(), b.w() * 0.26f, b.w() * 0.05f, col);
}

// Runs from upper left to lower right. It has to be drawn after the icon it strikes out.
void OffSlash(Canvas& c, Box b) {
    c.Line(b.x0 + b.w() * 0.2f, b.y0 + b.h() * 0.2f, b.x1 - b.w() * 0.2f, b.y1 - b.h() * 0.2f,
           b.w() * 0.1f, kRedDark);
}

void GiftBox(Canvas& c, Box b) {
    Box body{b.x0 + b.w() * 0.12f, b.y0 + b.h() * 0.42f, b.x1 - b.w() * 0.12f,
             b.y1 - b.h() * 0.04f};
    // The lid begins above the body and ends at 46% of the height, below the body's top at 42%;
    // that overlap hides the seam once the lid is drawn over it.
    Box lid{b.x0 + b.w() * 0.06f, b.y0 + b.h() * 0.3f, b.x1 - b.w() * 0.06f, b.y0 + b.h() * 0.46f};
    c.RoundRect(body.x0, body.y0, body.x1, body.y1, b.w() * 0.04f,
                Paint::Vertical(kRed, kRedDark, body.y0, body.y1));
    c.RoundRect(lid.x0, lid.y0, lid.x1, lid.y1, b.w() * 0.04f,
                Paint::Vertical(Shade(kRed, 1.2f), kRed, lid.y0, lid.y1));
    // One strip from the lid's top to the body's bottom, drawn after both so that it crosses them.
    // The loops and then the knot follow, each over the end of what came before.
    c.RoundRect(b.cx() - b.w() * 0.07f, lid.y0, b.cx() + b.w() * 0.07f, body.y1, 4, kGold);
    c.Circle(b.cx() - b.w() * 0.14f, b.y0 + b.h() * 0.22f, b.w() * 0.13f, kGold);
    c.Circle(b.cx() + b.w() * 0.14f, b.y0 + b.h() * 0.22f, b.w() * 0.13f, kGold);
    c.Circle(b.cx() - b.w() * 0.14f, b.y0 + b.h() * 0.22f, b.w() * 0.06f, kGoldDark);
    c.Circle(b.cx() + b.w() * 0.14f, b.y0 + b.h() * 0.22f, b.w() * 0.06f, kGoldDark);
    c.Circle(b.cx(), b.y0 + b.h() * 0.28f, b.w() * 0.07f, kGoldDark);
}

// The multiplier strip with its five slots at the panel's slot positions. The strip runs a
// chip's width and a margin past the outer slots, so no chip meets its ends.
constexpr float kChipHalfWidth = 108;

// slotX has to hold five offsets in pixels, measured from the strip's middle and ordered from left
// to right. The strip fills the canvas.
void SliderStrip(Canvas& c, const float* slotX) {
    Box b = All(c);
    c.RoundRect(b.x0, b.y0 + b.h() * 0.15f, b.x1, b.y1 - b.h() * 0.15f, b.h() * 0.3f,
                Hex(0x5B2A86));
    c.RoundRect(b.x0 + 8, b.y0 + b.h() * 0.15f + 8, b.x1 - 8, b.y1 - b.h() * 0.15f - 8,
                b.h() * 0.25f, Paint::Vertical(Hex(0x8B4FD1), Hex(0x6B33B0), b.y0, b.y1));
    // The labels are widgets of the panel. The handle rests one slot short of its
    // multiplier's slot, so each chip takes the colour of the multiplier it pays: x1.5, x2,
    // x3, x5, x1 from the left.
    const Color slot[5] = {kGreen, kOrange, kRed, kGold, kBlue};
    for (int i = 0; i < 5; ++i) {
        // The offsets are not scaled, so the canvas must be wide enough for them: the outermost
        // one passed in is about 560, and with half a chip of 108 it needs some 668 pixels on
        // either side. Neighbours 268 apart leave about 52 between two chips.
        float x = b.cx() + slotX[i];
        // The same chip 4 pixels lower in a darker shade, of which only the bottom lip stays
        // visible under the next one.
        c.RoundRect(x - kChipHalfWidth, b.y0 + b.h() * 0.24f + 4, x + kChipHalfWidth,
                    b.y1 - b.h() * 0.24f + 4, b.h() * 0.18f, Shade(slot[i], 0.6f));
        c.RoundRect(x - kChipHalfWidth, b.y0 + b.h() * 0.24f, x + kChipHalfWidth,
                    b.y1 - b.h() * 0.24f, b.h() * 0.18f, slot[i]);
    }
}

// A frame around the chip it stops on, with a pointer above and below: the chip's label
// stays readable through the open middle.
void Handle(Canvas& c) {
    Box b = All(c);
    float tip = b.h() * 0.2f;
    // Leaves 20% of the height above and below for the pointers.
    Box frame{b.x0 + 6, b.y0 + tip, b.x1 - 6, b.y1 - tip};
    c.RoundRectOutline(frame.x0 + 3, frame.y0 + 3, frame.x1 + 3, frame.y1 + 3, 26, 12,
                       Color(0, 0, 0, 0.3f));
    c.RoundRectOutline(frame.x0, frame.y0, frame.x1, frame.y1, 26, 12, kWhite);
    c.RoundRectOutline(frame.x0 + 10, frame.y0 + 10, frame.x1 - 10, frame.y1 - 10, 18, 4, kRed);
    // The pointer's base lies on the canvas edge and its point goes 8 pixels past the frame's
    // edge, so it overlaps the frame instead of ending just short of it. At a height of 100, tip
    // is 20 and the point lies at 28.
    c.Polygon({{b.cx() - tip, b.y0}, {b.cx() + tip, b.y0}, {b.cx(), b.y0 + tip + 8}}, kRed);
    c.Polygon({{b.cx() - tip, b.y1}, {b.cx() + tip, b.y1}, {b.cx(), b.y1 - tip - 8}}, kRed);
}

// Marquee bulbs along the top and bottom edges of the slider, alternate ones lit.
void LightRow(Canvas& c, bool phaseA) {
    Box b = All(c);
    int n = 16;
    for (int row = 0; row < 2; ++row) {
        float y = row ? b.h() * 0.86f : b.h() * 0.14f;
        for (int i = 0; i < n; ++i) {
            // The half step centres each bulb in its sixteenth of the width, so the end bulbs
            // stand half a gap from the sides.
            float x = b.x0 + b.w() * (i + 0.5f) / n;
            // One phase lights bulbs 0, 2, 4 up to 14 and the other 1, 3, 5 up to 15, so each bulb
            // is lit in exactly one of the two pictures.
            bool on = (i % 2 == 0) == phaseA;
            // The halo goes under the bulb. Its radius of 0.11 fits between the row at 0.14 and
            // the canvas edge, so it isn't cut.
            if (on) c.Circle(x, y, b.h() * 0.11f, Color(1, 0.85f, 0.3f, 0.45f));
            c.Circle(x, y, b.h() * 0.06f, on ? Hex(0xFFF4B0) : Hex(0xB07A2A));
        }
    }
}

void GoldPile(Canvas& c, Box b) {
    float r = b.h() * 0.2f;
    // Listed from the bottom row up, four, three, two and one, because later coins cover earlier
    // ones and the heap must overlap upwards.
    const float pos[][2] = {{0.22f, 0.78f}, {0.42f, 0.8f}, {0.62f, 0.8f}, {0.8f, 0.78f},
                            {0.32f, 0.6f},  {0.52f, 0.6f}, {0.7f, 0.6f},  {0.42f, 0.42f},
                            {0.6f, 0.42f},  {0.5f, 0.25f}};
    for (auto& p : pos)
        GoldCoin(c, b.x0 + b.w() * p[0], b.y0 + b.h() * p[1], r);
}

void CashPile(Canvas& c, Box b, bool lookB) {
    // Five notes fan out from the lower left to the upper right: the first stands 16% of the width
    // left of centre at 70% of the height, tilted -0.25, the last 16% right at 38%, tilted 0.23.
    if (lookB) {
        for (int i = 0; i < 5; ++i)
            Banknote(c, b.cx() + (i - 2) * b.w() * 0.08f, b.y0 + b.h() * (0.7f - i * 0.08f),
                     b.w() * 0.62f, b.h() * 0.36f, -0.25f + i * 0.12f);
    } else {
        float r = b.h() * 0.2f;
        // Rows of four, three and one, bottom row first for the same overlap as in GoldPile.
        const float pos[][2] = {{0.25f, 0.78f}, {0.45f, 0.8f},  {0.65f, 0.8f},  {0.8f, 0.76f},
                                {0.35f, 0.58f}, {0.55f, 0.58f}, {0.72f, 0.56f}, {0.47f, 0.36f}};
        for (auto& p : pos)
            CashCoinA(c, b.x0 + b.w() * p[0], b.y0 + b.h() * p[1], r);
    }
}

void Badge(Canvas& c, const std::string& label, Color col) {
    Box b = All(c).Inset(4);
    c.RoundRect(b.x0, b.y0, b.x1, b.y1, b.h() * 0.45f, Shade(col, 0.6f));
    // The face keeps 6 pixels from the sides but 10 from the bottom, so the dark base shows as a
    // thicker lip there. The label is lifted by 2, the middle of that difference.
    c.RoundRect(b.x0 + 6, b.y0 + 6, b.x1 - 6, b.y1 - 10, b.h() * 0.4f,
                Paint::Vertical(Shade(col, 1.3f), col, b.y0, b.y1));
    c.Text(label, b.cx(), b.cy() - 2, b.h() * 0.55f, kWhite, 4, Shade(col, 0.45f));
}

// The amount printed on each reel picture, indexed by its digit. The index isn't checked, so
// callers must pass 0 to 9.
std::string JackpotAmount(int icon) {
    static const char* amounts[10] = {"0.05", "500",  "0",    "0.25", "10000",
                                      "0.50", "1000", "1.00", "5000", "0.10"};
    return amounts[icon];
}

// The name is a digit, with a letter after it for cash. "1" gives a gold coin with 500, "3A" the
// teal coin with 0.25 and "3B" the banknote with $0.25. The name must not be empty and must begin
// with a digit, which the branch in DrawAtlasSprite checks.
void ReelIcon(Canvas& c, const std::string& name) {
    Box b = All(c);
    int icon = name[0] - '0';
    bool cash = name.size() > 1;
    c.RoundRect(b.x0 + 6, b.y0 + 6, b.x1 - 6, b.y1 - 6, 28,
                Paint::Vertical(kWhite, Hex(0xF1ECFA), b.y0, b.y1));
    // The picture takes the upper part, down to 68% of the height, which leaves the amount centred
    // at 83% clear of it.
    Box pic{b.x0 + b.w() * 0.18f, b.y0 + b.h() * 0.08f, b.x1 - b.w() * 0.18f, b.y0 + b.h() * 0.68f};
    // Tested before `cash`, so digit 2 gets the crossed coin whatever follows it in the name.
    if (icon == 2) {
        // Nothing won: a grey coin with a cross.
        GoldCoin(c, pic.cx(), pic.cy(), pic.w() * 0.45f, true);
        c.Line(pic.x0 + 20, pic.y0 + 20, pic.x1 - 20, pic.y1 - 20, 14, kRedDark);
        c.Line(pic.x1 - 20, pic.y0 + 20, pic.x0 + 20, pic.y1 - 20, 14, kRedDark);
    } else if (cash) {
        CashIcon(c, pic, name[1] == 'B');
    } else {
        GoldCoin(c, pic.cx(), pic.cy(), pic.w() * 0.45f);
    }
    std::string amount = JackpotAmount(icon);
    if (cash && name[1] == 'B') amount = "$" + amount;
    Color col = cash ? (name[1] == 'B' ? kGreenDark : kTealDark) : kGoldDark;
    c.Text(amount, b.cx(), b.y0 + b.h() * 0.83f, b.h() * 0.2f, kWhite, 5, col);
}

// The whole slot screen, opaque, drawn over the reels: a cabinet with a marquee for the
// title, a tray for the spin button and a hole where the reels show. `win` is the hole in
// canvas units of the 1080 x 1920 screen (y down).
void SlotMachine(Canvas& c, Box win) {
    Box b = All(c);
    // One scale for both axes, taken from the width, so the canvas should have the screen's 9:16
    // shape for the cabinet to sit where the reels are.
    const float u = b.w() / 1080;  // pixels per canvas unit
    auto at = [u](Box k) { return Box{k.x0 * u, k.y0 * u, k.x1 * u, k.y1 * u}; };
    // From here on `win` is in pixels. On a canvas 540 wide u is 0.5, and the window {170, 428,
    // 910, 1172} becomes {85, 214, 455, 586}.
    win = at(win);
    // The room: deep purple with a glow behind the machine and a scatter of sparkles.
    c.RoundRect(b.x0, b.y0, b.x1, b.y1, 0, Paint::Vertical(Hex(0x3A1460), Hex(0x1C0833), 0, b.h()));
    c.Circle(b.cx(), win.cy(), b.w() * 0.75f, Color(1, 0.45f, 0.85f, 0.12f));
    for (int i = 0; i < 40; ++i) {
        // Multiples of a fixed fraction, taken modulo 1, spread evenly without clumps and without
        // a random source, so each run draws the same sky: star 1 lands at 0.618, 0.755 and star 2
        // at 0.236, 0.510.
        float fx = std::fmod(i * 0.6180339f, 1.0f), fy = std::fmod(i * 0.7548776f, 1.0f);
        c.Star(b.w() * fx, b.h() * fy, 9 * u + 6 * u * (i % 3), 3 * u, 4, 0,
               Color(1, 0.9f, 0.6f, 0.25f + 0.1f * (i % 4)));
    }
    // The cabinet.
    Box body = at({50, 150, 1030, 1560});
    c.RoundRect(body.x0, body.y0 + 16 * u, body.x1, body.y1 + 16 * u, 70 * u,
                Color(0, 0, 0, 0.35f));
    c.RoundRect(body.x0, body.y0, body.x1, body.y1, 70 * u,
                Paint::Vertical(Shade(kRed, 1.15f), kRedDark, body.y0, body.y1));
    c.RoundRectOutline(body.x0 + 14 * u, body.y0 + 14 * u, body.x1 - 14 * u, body.y1 - 14 * u,
                       58 * u, 16 * u, kGold);
    // Bulbs around the edge.
    const int across = 14, down = 20;
    // Both ends are included, 15 bulbs along the top and 15 along the bottom. Opposite edges start
    // with opposite colours.
    for (int i = 0; i <= across; ++i) {
        float x = body.x0 + 60 * u + (body.w() - 120 * u) * i / across;
        c.Circle(x, body.y0 + 44 * u, 12 * u, i % 2 ? kGoldLight : kWhite);
        c.Circle(x, body.y1 - 44 * u, 12 * u, i % 2 ? kWhite : kGoldLight);
    }
    // Starts at 1 and stops before `down`, 19 bulbs on each side, because the rows above already
    // place bulbs at the corners.
    for (int i = 1; i < down; ++i) {
        float y = body.y0 + 44 * u + (body.h() - 88 * u) * i / down;
        c.Circle(body.x0 + 44 * u, y, 12 * u, i % 2 ? kGoldLight : kWhite);
        c.Circle(body.x1 - 44 * u, y, 12 * u, i % 2 ? kWhite : kGoldLight);
    }
    // The marquee under the title and the tray under the spin button.
    Box marquee = at({150, 200, 930, 360});
    c.RoundRect(marquee.x0, marquee.y0, marquee.x1, marquee.y1, 40 * u,
                Paint::Vertical(Hex(0x5A1018), Hex(0x8A1A28), marquee.y0, marquee.y1));
    Box tray = at({170, 1240, 910, 1480});
    c.RoundRect(tray.x0, tray.y0, tray.x1, tray.y1, 50 * u,
                Paint::Vertical(Hex(0x5A1018), Hex(0x7A1622), tray.y0, tray.y1));
    c.RoundRectOutline(tray.x0, tray.y0, tray.x1, tray.y1, 50 * u, 6 * u,
                       Color(1, 0.8f, 0.3f, 0.6f));
    // The window's rim, then the hole itself.
    c.RoundRect(win.x0 - 30 * u, win.y0 - 30 * u, win.x1 + 30 * u, win.y1 + 30 * u, 40 * u, kGold);
    // Covers all but the outer 12 units of the gold plate, 30 less 18, which remain as the rim.
    c.RoundRect(win.x0 - 18 * u, win.y0 - 18 * u, win.x1 + 18 * u, win.y1 + 18 * u, 30 * u,
                Hex(0x3A0A12));
    // Arrows pointing at the win line, left and right of the window.
    float line = win.cy() - 10 * u;
    // The arrow's tip is 34 units from the window and the rim ends at 30, so 4 units stay between
    // them. Its height is 10 above the window's middle: 790 for a window from 428 to 1172.
    c.Polygon({{win.x0 - 80 * u, line - 34 * u},
               {win.x0 - 80 * u, line + 34 * u},
               {win.x0 - 34 * u, line}},
              kGoldLight);
    c.Polygon({{win.x1 + 80 * u, line - 34 * u},
               {win.x1 + 80 * u, line + 34 * u},
               {win.x1 + 34 * u, line}},
              kGoldLight);
    // The base: a heap of coins in front of the machine.
    for (int i = 0; i < 9; ++i) {
        // Nine coins from 8% to 92% of the width, every second one a little lower.
        float x = b.w() * (0.08f + 0.105f * i), y = b.h() * (0.93f + 0.025f * (i % 2));
        GoldCoin(c, x, y, 52 * u);
    }
    // Has to be the last step: it cuts through everything painted inside the window, such as the
    // glow and the dark plate under the rim. The factor is 0 or 1 with nothing between, so the
    // hole's edge is hard.
    c.FadeAlpha([win](float x, float y) {
        return x > win.x0 && x < win.x1 && y > win.y0 && y < win.y1 ? 0.0f : 1.0f;
    });
}

// n counts from 1 and has to be at least 1. Colours and amounts repeat after four: 5 looks like 1,
// blue with $10.
void GiftCard(Canvas& c, int n) {
    Box b = All(c).Inset(6);
    const Color cols[4] = {kBlue, kPurple, kOrange, kGreen};
    const char* amounts[4] = {"$10", "$25", "$50", "$100"};
    Color col = cols[(n - 1) % 4];
    c.RoundRect(b.x0, b.y0 + 8, b.x1, b.y1, 30, Shade(col, 0.6f));
    c.RoundRect(b.x0, b.y0, b.x1, b.y1 - 8, 30, Paint::Vertical(Shade(col, 1.3f), col, b.y0, b.y1));
    c.RoundRect(b.x0, b.y0 + b.h() * 0.18f, b.x1, b.y0 + b.h() * 0.34f, 0, Color(1, 1, 1, 0.25f));
    // Both lines of text are centred at 36% of the width, which keeps them to the left of the gift
    // box at 66% to 96%.
    c.Text("GIFT CARD", b.x0 + b.w() * 0.36f, b.y0 + b.h() * 0.62f, b.h() * 0.16f, kWhite);
    c.Text(amounts[(n - 1) % 4], b.x0 + b.w() * 0.36f, b.y0 + b.h() * 0.82f, b.h() * 0.2f, kWhite,
           3, Shade(col, 0.5f));
    GiftBox(
        c, {b.x1 - b.w() * 0.34f, b.y0 + b.h() * 0.4f, b.x1 - b.w() * 0.04f, b.y1 - b.h() * 0.06f});
}

void Calendar(Canvas& c, Box b) {
    c.RoundRect(b.x0 + b.w() * 0.12f, b.y0 + b.h() * 0.2f, b.x1 - b.w() * 0.12f,
                b.y1 - b.h() * 0.1f, b.w() * 0.1f, kWhite);
    // The red header repeats the page's left, right and top edges and is drawn over it, covering
    // the page from 20% to 40% of the height; the digit is centred in the white that is left.
    c.RoundRect(b.x0 + b.w() * 0.12f, b.y0 + b.h() * 0.2f, b.x1 - b.w() * 0.12f,
                b.y0 + b.h() * 0.4f, b.w() * 0.08f, kRed);
    c.Text("7", b.cx(), b.y0 + b.h() * 0.64f, b.h() * 0.34f, kInk);
}

// cx, cy is the middle of the flat base's upper edge, not of the cloud, and s is about half the
// width: the puffs reach 1.05 s to the left and 1.07 s to the right.
void Cloud(Canvas& c, float cx, float cy, float s, Color col) {
    c.Circle(cx - s * 0.6f, cy, s * 0.45f, col);
    c.Circle(cx, cy - s * 0.25f, s * 0.6f, col);
    c.Circle(cx + s * 0.65f, cy, s * 0.42f, col);
    c.RoundRect(cx - s * 1.0f, cy, cx + s * 1.05f, cy + s * 0.42f, s * 0.2f, col);
}

// The colours of one landscape. hillFar also gives the leaves in Tree their colour, and accent is
// used for both the dots on the ground and half of the flowers, so changing one alters several
// things.
struct Theme {
    Color skyTop, skyBottom, hillFar, hillNear, accent;
};

const Theme kThemes[4] = {
    {Hex(0x6EC6FF), Hex(0xD8F3FF), Hex(0x8ED16B), Hex(0x5DB548), Hex(0xFFE66D)},  // meadow
    {Hex(0x4FB3E8), Hex(0xFFE9B8), Hex(0x39B8C9), Hex(0xF5D28A), Hex(0xFFFFFF)},  // beach
    {Hex(0xFF9E7A), Hex(0xFFE2A8), Hex(0xE08A3C), Hex(0xC2602A), Hex(0xFFD166)},  // autumn
    {Hex(0x8FB8F0), Hex(0xEAF4FF), Hex(0xCFE3F7), Hex(0xFFFFFF), Hex(0xB8E1FF)},  // snow
};

// Height offset of a hill line at x. Two sines, 1.5 and 3.1 periods over the width, add up to an
// uneven outline; the result never exceeds 1.5 * amp either way. `phase` shifts them by different
// amounts, so each theme gets other hills.
float Wave(float x, float w, float phase, float amp) {
    return amp * std::sin(x / w * 2 * kPi * 1.5f + phase) +
           amp * 0.5f * std::sin(x / w * 2 * kPi * 3.1f + phase * 2);
}

// `theme` indexes the table directly and must be 0 to 3. Callers pass 0 or a number taken modulo
// 4.
void Background(Canvas& c, int theme) {
    const Theme& t = kThemes[theme];
    Box b = All(c);
    c.RoundRect(b.x0, b.y0, b.x1, b.y1, 0,
                Paint::Vertical(t.skyTop, t.skyBottom, b.y0, b.y1 * 0.7f));
    // Sun or moon glow.
    c.Circle(b.w() * 0.8f, b.h() * 0.1f, b.w() * 0.09f, Color(1, 1, 0.9f, 0.9f));
    c.Circle(b.w() * 0.8f, b.h() * 0.1f, b.w() * 0.16f, Color(1, 1, 0.8f, 0.25f));
    for (int i = 0; i < 4; ++i)
        Cloud(c, b.w() * (0.15f + 0.25f * i), b.h() * (0.08f + 0.05f * (i % 2)), b.w() * 0.07f,
              Color(1, 1, 1, 0.85f));
    // Rolling ground in two bands.
    c.FillSdf(
        b.x0, b.h() * 0.3f, b.x1, b.y1,
        [&](float x, float y) {
            // Negative means inside, so the area below the line is filled: with a height of 1000
            // and a line at 360, y = 400 gives -40 and is ground. Crests rise at most 0.045 of the
            // height, to 0.315, which stays below the fill box's top at 0.3, so no hill is cut
            // flat.
            return (b.h() * 0.36f + Wave(x, b.w(), theme * 1.3f, b.h() * 0.03f)) - y;
        },
        t.hillFar);
    c.FillSdf(
        b.x0, b.h() * 0.4f, b.x1, b.y1,
        [&](float x, float y) {
            // The nearer band is drawn over the far one. The same margin holds here: the highest
            // crest is at 0.46 - 0.0375 = 0.4225, under the box's top at 0.4. A change to an
            // amplitude has to respect it.
            return (b.h() * 0.46f + Wave(x, b.w(), theme * 2.1f + 1, b.h() * 0.025f)) - y;
        },
        Paint::Vertical(t.hillNear, Shade(t.hillNear, 0.85f), b.h() * 0.45f, b.y1));
    // Soft dots on the ground for texture.
    for (int i = 0; i < 60; ++i) {
        // The dots' centres lie between 52% and 98% of the height. The near hill line drops no
        // lower than 0.4975, so they all stand on the near ground and not on the sky.
        float fx = std::fmod(i * 0.6180339f, 1.0f), fy = std::fmod(i * 0.414213f + 0.1f, 1.0f);
        c.Circle(b.w() * fx, b.h() * (0.52f + 0.46f * fy), b.w() * 0.012f,
                 Color(t.accent.r, t.accent.g, t.accent.b, 0.5f));
    }
}

// `base` is the foot of the trunk, and sizes go upwards from there in units of s; the crown's top
// is 1.11 s above it. The leaves are the far hill's colour darkened, so trees match their
// landscape.
void Tree(Canvas& c, float x, float base, float s, const Theme& t) {
    c.RoundRect(x - s * 0.08f, base - s * 0.5f, x + s * 0.08f, base, s * 0.04f, Hex(0x8A5A2B));
    Color leaf = Shade(t.hillFar, 0.8f);
    c.Circle(x, base - s * 0.75f, s * 0.36f, leaf);
    c.Circle(x - s * 0.22f, base - s * 0.55f, s * 0.26f, Shade(leaf, 1.1f));
    c.Circle(x + s * 0.24f, base - s * 0.58f, s * 0.26f, Shade(leaf, 0.9f));
}

// The layer in front of the backdrop: trees and flowers at the sides, mostly clear.
void BackgroundFront(Canvas& c, int theme) {
    const Theme& t = kThemes[theme];
    Box b = All(c);
    // Everything not painted below has to stay clear, since the backdrop shows through this layer.
    c.Clear({0, 0, 0, 0});
    // The trees stand so near the edges that part of each crown falls outside the canvas, which
    // keeps the middle free.
    Tree(c, b.w() * 0.06f, b.h() * 0.99f, b.w() * 0.3f, t);
    Tree(c, b.w() * 0.95f, b.h() * 0.97f, b.w() * 0.34f, t);
    Tree(c, b.w() * 0.02f, b.h() * 0.5f, b.w() * 0.18f, t);
    Tree(c, b.w() * 0.98f, b.h() * 0.48f, b.w() * 0.2f, t);
    for (int i = 0; i < 14; ++i) {
        // Seven flowers from 2% to 20% of the width and seven from 80% to 95%.
        float x = b.w() * (i < 7 ? 0.02f + 0.03f * i : 0.8f + 0.025f * (i - 7));
        float y = b.h() * (0.93f + 0.01f * (i % 3));
        c.Star(x, y, b.w() * 0.018f, b.w() * 0.008f, 5, i * 0.3f, i % 2 ? t.accent : kRed);
    }
}

// The house ad's picture: the board seen from above on a sunny meadow, a die mid-throw, a
// pawn on its way and coins flying off the gold tiles.
void HouseAdArt(Canvas& c) {
    Box b = All(c);
    Background(c, 0);
    c.RoundRect(b.x0, b.y0, b.x1, b.y1, 0, Color(1, 1, 1, 0.12f));
    // With tiles of 7.5% of the width and gaps of 1.05%, a row of seven measures 0.525 + 0.063 =
    // 0.588 of the width, and x0 centres that.
    const float n = 7, s = b.w() * 0.075f, gap = s * 0.14f;
    const float x0 = b.cx() - (n * s + (n - 1) * gap) / 2, y0 = b.h() * 0.27f;
    const Color kind[4] = {Hex(0xFFF3DC), Hex(0xB07CFF), Hex(0x6FE08A), Hex(0xFFD45C)};
    for (int i = 0; i < 24; ++i) {
        // Walks the 24 tiles around the edge of a 7 x 7 grid, clockwise from the upper left. Each
        // side has six and begins at its own corner, so no corner is drawn twice: tile 8 is side
        // 1, step 2, at column 6, row 2; tile 15 is side 2, step 3, at column 3, row 6.
        int side = i / 6, k = i % 6;
        float gx = side == 0 ? k : side == 1 ? 6 : side == 2 ? 6 - k : 0;
        float gy = side == 0 ? 0 : side == 1 ? k : side == 2 ? 6 : 6 - k;
        float x = x0 + gx * (s + gap), y = y0 + gy * (s + gap);
        // The first test that fits decides: gold for tiles 1, 6, 11, 16 and 21, green for 2, 7,
        // 12, 17 and 22, purple for 9, and cream for the other 13.
        Color face = kind[(i * 7 + 3) % 5 == 0 ? 3 : i % 5 == 2 ? 2 : i == 9 ? 1 : 0];
        c.RoundRect(x, y + s * 0.1f, x + s, y + s * 1.1f, s * 0.18f, Shade(face, 0.7f));
        c.RoundRect(x, y, x + s, y + s, s * 0.18f, face);
    }
    // The pawn on the top row, the die in the middle, coins above the board.
    float px = x0 + 2 * (s + gap) + s / 2, py = y0 + s * 0.1f;
    // The body is a triangle with its feet 0.3 s below py; the head drawn next covers its point.
    c.Polygon(
        {{px - s * 0.35f, py + s * 0.3f}, {px + s * 0.35f, py + s * 0.3f}, {px, py - s * 0.9f}},
        kRed);
    c.Circle(px, py - s * 0.95f, s * 0.28f, kRed);
    c.Circle(px - s * 0.08f, py - s * 1.05f, s * 0.08f, Color(1, 1, 1, 0.6f));
    float d = b.w() * 0.2f;
    c.RoundRect(b.cx() - d / 2 + 10, b.h() * 0.56f - d / 2 + 14, b.cx() + d / 2 + 10,
                b.h() * 0.56f + d / 2 + 14, d * 0.16f, Color(0, 0, 0, 0.25f));
    DieFace(c, {b.cx() - d / 2, b.h() * 0.56f - d / 2, b.cx() + d / 2, b.h() * 0.56f + d / 2}, 6);
    for (int i = 0; i < 6; ++i)
        GoldCoin(c, b.w() * (0.18f + 0.13f * i), b.h() * (0.08f + 0.04f * (i % 3)),
                 b.w() * (0.045f + 0.01f * (i % 2)));
    c.Text("ROLL & WIN!", b.cx(), b.h() * 0.92f, b.h() * 0.09f, kWhite, 8, kRedDark);
}

}  // namespace

// Finds the drawing for a sprite by going down the chain, where the first match wins. Most tests
// look at the name alone, so atlases using the same name share a drawing; the atlas is asked only
// where they differ. A new branch for a name already tested further up is never reached unless the
// earlier test leaves its atlas out. An unknown name still gives a picture.
Canvas DrawAtlasSprite(const std::string& atlas, const std::string& name, int w, int h) {
    Canvas c(w, h);
    Box b = All(c);
    float s = std::min(b.w(), b.h());
    // Sprites shared by name across atlases.
    if (name == "gold" || name == "Gold") {
        GoldCoin(c, b.cx(), b.cy(), s * 0.44f);
    } else if (name == "cashA" || name == "CashA") {
        CashIcon(c, b, false);
    } else if (name == "cashB" || name == "CashB") {
        CashIcon(c, b, true);
    } else if (name == "cash") {
        CashIcon(c, b, true);
    } else if (name == "white") {
        c.Clear(kWhite);
    } else if (name == "panel_bg" || name == "panel_small") {
        Panel(c, b, Hex(0xFF8A3D));
    } else if (name == "title_ribbon") {
        Ribbon(c, b, kRed, "");
    } else if (name == "title") {
        // Any atlas other than the two named here gets "REWARD".
        std::string label = atlas == "JackpotPanel"  ? "JACKPOT"
                            : atlas == "SigninPanel" ? "DAILY BONUS"
                                                     : "REWARD";
        Ribbon(c, b, atlas == "JackpotPanel" ? kPurple : kRed, label);
    } else if (name == "btn_green") {
        Button(c, b, kGreen);
    } else if (name == "btn_yellow") {
        Button(c, b, kOrange);
    } else if (name == "btn_blue") {
        Button(c, b, kBlue);
    } else if (name == "btn_red") {
        Button(c, b, kRed);
    } else if (name == "btn_video" || name == "btn_adget") {
        Button(c, b, kGreen);
        // The icon's centre stands 0.55 of the height from the left end. It is lifted by 4% of the
        // height, half the lip Button leaves at the bottom, to sit in the middle of the face.
        PlayIcon(c, b.x0 + b.h() * 0.55f, b.cy() - b.h() * 0.04f, b.h() * 0.22f);
    } else if (name == "btn_close") {
        RoundIconButton(c, b, kRed);
        c.Line(b.w() * 0.32f, b.h() * 0.32f, b.w() * 0.68f, b.h() * 0.66f, s * 0.12f, kWhite);
        c.Line(b.w() * 0.68f, b.h() * 0.32f, b.w() * 0.32f, b.h() * 0.66f, s * 0.12f, kWhite);
    } else if (name == "bar_bg" || name == "energy_bg") {
        Bar(c, b, kInk, true);
    } else if (name == "bar_fill") {
        Bar(c, b, kGreen, false);
    } else if (name == "energy_fill") {
        Bar(c, b, kOrange, false);
    } else if (name == "energy") {
        Bolt(c, b, kGold);
    } else if (name == "star") {
        c.Star(b.cx(), b.cy() + s * 0.03f, s * 0.46f, s * 0.2f, 5, 0, kGoldDark);
        c.Star(b.cx(), b.cy(), s * 0.46f, s * 0.2f, 5, 0, kGold);
    } else if (name == "heart") {
        Heart(c, b, kRed);
    } else if (name == "check" || name == "get") {
        c.Circle(b.cx(), b.cy(), s * 0.46f, kGreen);
        Check(c, b, kWhite, s * 0.12f);
    } else if (name == "glow") {
        Glow(c, kWhite);
    } else if (name == "rays" || name == "giftlight") {
        Rays(c, name == "rays" ? Color(1, 0.92f, 0.55f, 0.8f) : Color(1, 1, 1, 0.7f),
             name == "rays" ? 16 : 12);
    } else if (name == "bg" && atlas != "HouseAd") {
        // The condition leaves the ad's own "bg" to its branch further down, which could not be
        // reached otherwise.
        Background(c, 0);
    } else if (name == "logo") {
        c.Text("PAWN", b.cx() - b.w() * 0.12f, b.h() * 0.32f, b.h() * 0.34f, kGold, 10, kRedDark);
        c.Text("ROLL", b.cx() + b.w() * 0.1f, b.h() * 0.7f, b.h() * 0.34f, kWhite, 10, kBlueDark);
        // A square of 0.42 of the height in the upper right corner; both its sides come from the
        // height, as DieFace needs.
        DieFace(c, {b.x1 - b.h() * 0.5f, b.h() * 0.05f, b.x1 - b.h() * 0.08f, b.h() * 0.47f}, 5);
    } else if (name == "die") {
        DieFace(c, b.Inset(6), 6);
    } else if (name == "btn_roll") {
        RoundIconButton(c, b, kOrange);
        DieFace(c, {b.w() * 0.3f, b.h() * 0.14f, b.w() * 0.7f, b.h() * 0.54f}, 3);
        c.Text("ROLL", b.cx(), b.h() * 0.72f, b.h() * 0.17f, kWhite, 6, kRedDark);
    } else if (name == "btn_setting") {
        RoundIconButton(c, b, kPurple);
        Gear(c, b.Inset(s * 0.2f), kWhite);
    } else if (name == "btn_signin") {
        RoundIconButton(c, b, kBlue);
        Calendar(c, b.Inset(s * 0.18f));
    } else if (name == "redpoint") {
        c.Circle(b.cx(), b.cy(), s * 0.46f, kWhite);
        c.Circle(b.cx(), b.cy(), s * 0.36f, kRedDark);
    } else if (name == "counter_bg" || name == "bonus_bg") {
        c.RoundRect(b.x0, b.y0, b.x1, b.y1, b.h() / 2, Hex(0x2A1B3D, 0.55f));
        c.RoundRectOutline(b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y1 - 2, b.h() / 2 - 2, 4,
                           Color(1, 1, 1, 0.5f));
    } else if (name == "topbar") {
        // Fades to full transparency at the lower edge, so the bar has no visible end over the
        // board.
        c.RoundRect(b.x0, b.y0, b.x1, b.y1, 0,
                    Paint::Vertical(Hex(0x2A1B3D, 0.55f), Hex(0x2A1B3D, 0.0f), b.y0, b.y1));
    } else if (name == "Mutiple_Unknown") {
        Badge(c, "x?", kPurple);
    } else if (name == "Mutiple_2") {
        // The spin's badge names no multiplier: its label widget reads the one under the handle.
        Badge(c, "", kRed);
    } else if (name == "ManyGold") {
        GoldPile(c, b);
    } else if (name == "ManyCashA") {
        CashPile(c, b, false);
    } else if (name == "ManyCashB") {
        CashPile(c, b, true);
    } else if (name == "LightA" || name == "LightB") {
        LightRow(c, name == "LightA");
    } else if (name == "gift") {
        GiftBox(c, b);
    } else if (atlas == "RewardPanel" && name == "card") {
        // Dark, so the white amount and the white no-thanks label read on it.
        float r = s * 0.07f;
        c.RoundRect(b.x0, b.y0 + s * 0.012f, b.x1, b.y1, r, Color(0, 0, 0, 0.35f));
        c.RoundRect(b.x0, b.y0, b.x1, b.y1 - s * 0.012f, r,
                    Paint::Vertical(kGold, kGoldDark, b.y0, b.y1));
        // The inner card is inset from the gold plate, not from the sprite's box, so the gold rim
        // is equally wide at the bottom, where the shadow takes a strip.
        Box in = Box{b.x0, b.y0, b.x1, b.y1 - s * 0.012f}.Inset(s * 0.022f);
        c.RoundRect(in.x0, in.y0, in.x1, in.y1, r * 0.75f,
                    Paint::Radial(Hex(0x6A2FB0), Hex(0x2A0F52), in.cx(), in.y0 + in.h() * 0.3f,
                                  in.h() * 0.8f));
    } else if (atlas == "HouseAd" && name == "bg") {
        c.RoundRect(b.x0, b.y0, b.x1, b.y1, 0,
                    Paint::Vertical(Hex(0x2B6FD6), Hex(0x13215C), b.y0, b.y1));
        c.Circle(b.cx(), b.h() * 0.42f, b.w() * 0.7f, Color(1, 1, 1, 0.08f));
        for (int i = 0; i < 30; ++i)
            c.Star(b.w() * std::fmod(i * 0.6180339f, 1.0f), b.h() * std::fmod(i * 0.7548776f, 1.0f),
                   s * 0.02f, s * 0.007f, 4, 0, Color(1, 1, 1, 0.3f));
    } else if (atlas == "HouseAd" && name == "art") {
        HouseAdArt(c);
        c.FadeAlpha([b](float x, float y) {
            // Rounded corners.
            float r = b.w() * 0.08f;
            // dx and dy are above zero only within r of an edge, and together they give the
            // distance from the corner's centre. With r = 8 the pixel at 0, 0 has a distance of
            // 11.3 and 8 - 11.3 + 0.5 clamps to 0; inside the picture the distance is 0 and the
            // result is 1. The half pixel makes a one-pixel ramp along the curve.
            float dx = std::max({r - x, x - (b.w() - r), 0.0f});
            float dy = std::max({r - y, y - (b.h() - r), 0.0f});
            return std::clamp(r - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f);
        });
    } else if (name == "cta") {
        Button(c, b, kGreen);
    } else if (name == "dot") {
        c.Circle(b.cx(), b.cy(), s * 0.46f, kWhite);
    } else if (name == "slider_bg") {
        // Slot offsets in pixels from the strip's middle, one set for each panel; the spacing is
        // about 268 here and 284 in the other. They have to follow the slot positions of the
        // panels, or the handle stops beside a chip.
        static const float rewardX[5] = {-535.1305f, -267.3916f, 0.3474121f, 268.0863f, 535.8253f};
        static const float signinX[5] = {-559.9956f, -275.9868f, 8.021973f, 284.0308f, 560.0396f};
        SliderStrip(c, atlas == "SigninPanel" ? signinX : rewardX);
    } else if (name == "handle") {
        Handle(c);
    } else if (name == "btn_get") {
        Button(c, b, kGreen);
        // The calendar's get button plays a video; the reward panel's collect does not.
        if (atlas == "SigninPanel")
            PlayIcon(c, b.x0 + b.h() * 0.55f, b.cy() - b.h() * 0.04f, b.h() * 0.22f);
    } else if (name == "btn_open") {
        Button(c, b,
               kOrange);  // the video mark is a widget of its own: not every opening plays one
    } else if (name == "video") {
        PlayIcon(c, b.cx(), b.cy(), s * 0.46f);
    } else if (name == "spin") {
        Button(c, b, kGreen, "SPIN");
    } else if (name == "adspin") {
        Button(c, b, kOrange);
        PlayIcon(c, b.x0 + b.h() * 0.55f, b.cy() - b.h() * 0.04f, b.h() * 0.22f);
        // Moved right by 0.3 of the height, because the play icon takes the left end up to 0.77 of
        // the height.
        c.Text("SPIN", b.cx() + b.h() * 0.3f, b.cy() - 6, b.h() * 0.42f, kWhite, 4,
               Shade(kOrange, 0.5f));
    } else if (name == "machine") {
        // The reels' window on the 1080 x 1920 screen: x -370..370, y -212..532 from the centre.
        SlotMachine(c, {540 - 370, 960 - 532, 540 + 370, 960 + 212});
    } else if (name == "reel") {
        // Two gradients that meet in white at the middle and darken towards the top and bottom,
        // which makes the flat strip look like a round drum.
        c.RoundRect(b.x0, b.y0, b.x1, b.y1, 24,
                    Paint::Vertical(Hex(0xD9D2E6), kWhite, b.y0, b.cy()));
        c.RoundRect(b.x0, b.cy(), b.x1, b.y1, 24,
                    Paint::Vertical(kWhite, Hex(0xD9D2E6), b.cy(), b.y1));
    } else if (name == "winline") {
        // A frame around the win row; the icons inside stay readable.
        c.RoundRectOutline(b.x0 + 4, b.y0 + 4, b.x1 - 4, b.y1 - 4, 30, 10, kGoldLight);
        c.RoundRectOutline(b.x0 + 14, b.y0 + 14, b.x1 - 14, b.y1 - 14, 22, 4, Color(1, 1, 1, 0.8f));
    } else if (atlas == "JackpotPanel" && !name.empty() && name[0] >= '0' && name[0] <= '9') {
        ReelIcon(c, name);
    } else if (name == "hasgetbg" || name == "ungetbg" || name == "todaybg") {
        // Grey for a day already collected, gold for today and light blue for the rest.
        Color col = name == "hasgetbg" ? Hex(0xBFC8D6) : name == "todaybg" ? kGold : Hex(0x9FD3FF);
        c.RoundRect(b.x0 + 4, b.y0 + 10, b.x1 - 4, b.y1 - 2, 30, Shade(col, 0.7f));
        c.RoundRect(b.x0 + 4, b.y0 + 2, b.x1 - 4, b.y1 - 10, 30,
                    Paint::Vertical(Shade(col, 1.3f), col, b.y0, b.y1));
        if (name == "todaybg")
            c.RoundRectOutline(b.x0 + 4, b.y0 + 2, b.x1 - 4, b.y1 - 10, 30, 8, kWhite);
    } else if (name == "GoldGetIcon" || name == "GoldUngetIcon") {
        // The "Get" name is the collected state and draws the grey coin; "Unget" draws the bright
        // one. The cash icons below follow the same rule.
        GoldCoin(c, b.cx(), b.cy(), s * 0.42f, name == "GoldGetIcon");
    } else if (name == "CashGetIcon" || name == "CashUngetIcon") {
        CashIcon(c, b, false, name == "CashGetIcon");
    } else if (atlas == "ExchangePanel" && name.size() == 1 && name[0] >= '1' && name[0] <= '9') {
        // The test above lets through only a single digit from 1 to 9, so the number meets
        // GiftCard's need for at least 1.
        GiftCard(c, name[0] - '0');
    } else if (name == "tog_on" || name == "tog_off") {
        Button(c, b, name == "tog_on" ? kOrange : Hex(0xA99BB8));
    } else if (name == "btn_redeem") {
        Button(c, b, kGreen);
    } else if (name == "tip") {
        c.RoundRect(b.x0, b.y0, b.x1, b.y1 - b.h() * 0.15f, b.h() * 0.2f,
                    Color(0.16f, 0.1f, 0.24f, 0.85f));
        // The pointer starts exactly where the bubble ends. Both are see-through, so an overlap
        // could show as a darker patch.
        c.Polygon({{b.cx() - 24, b.y1 - b.h() * 0.15f},
                   {b.cx() + 24, b.y1 - b.h() * 0.15f},
                   {b.cx(), b.y1}},
                  Color(0.16f, 0.1f, 0.24f, 0.85f));
    } else if (name == "musicon" || name == "musicoff" || name == "soundon" || name == "soundoff") {
        // The last two letters tell the state: "musicon" ends in "on", while "musicoff" ends in
        // "ff".
        bool on = name.size() >= 2 && name.compare(name.size() - 2, 2, "on") == 0;
        RoundIconButton(c, b, on ? kGreen : Hex(0x9C90A8));
        Box icon = b.Inset(s * 0.22f);
        // rfind with position 0 can only match at the start, so this asks whether the name begins
        // with "music".
        if (name.rfind("music", 0) == 0)
            Note(c, icon, kWhite);
        else
            Speaker(c, icon, kWhite);
        if (!on) OffSlash(c, b.Inset(s * 0.12f));
    } else {
        // Buttons the panels letter themselves carry no text of their own; anything else is a
        // friendly tile with its name, so a missing drawing is easy to spot.
        Button(c, b, kBlue, name, 0.3f);
    }
    return c;
}

// Three plain names reuse the atlas drawings, which keeps a coin the same wherever it appears.
// Scene paths become backgrounds. Any other path returns the canvas with nothing drawn on it.
Canvas DrawSprite(const std::string& path, int w, int h) {
    if (path == "gold") return DrawAtlasSprite("", "gold", w, h);
    if (path == "cashA") return DrawAtlasSprite("", "cashA", w, h);
    if (path == "cashB") return DrawAtlasSprite("", "cashB", w, h);
    Canvas c(w, h);
    const std::string prefix = "Scenes/newscene/Scene";
    // The length test makes sure there is a character after the prefix for the next line to read.
    if (path.rfind(prefix, 0) == 0 && path.size() > prefix.size()) {
        // Only the first character after the prefix counts, and it is expected to be a digit:
        // "Scene2a" gives theme 2, the autumn one, and "Scene5" wraps round to theme 1.
        int theme = (path[prefix.size()] - '0') % 4;
        // A final "a" marks the front layer of trees and flowers; without it the path means the
        // backdrop behind them.
        if (path.back() == 'a')
            BackgroundFront(c, theme);
        else
            Background(c, theme);
    }
    return c;
}

// Textures for the board's solid objects, picked by path. Each branch first covers the entire
// canvas, so no part is left unpainted, and an unknown path gives plain white.
Canvas DrawTexture(const std::string& path, int w, int h) {
    Canvas c(w, h);
    Box b = All(c);
    float s = std::min(b.w(), b.h());
    if (path == "SpecialBrick/coinA" || path == "SpecialBrick/coinB") {
        bool lookB = path.back() == 'B';
        c.Clear(lookB ? kGreenDark : kGoldDark);  // the rim samples the edge
        if (lookB) {
            // The disc nearly fills the shorter side at 49% of it, so only a hair of the rim
            // colour shows at the edges and the rest of it is in the corners.
            c.Circle(b.cx(), b.cy(), s * 0.49f,
                     Paint::Radial(Hex(0x9CF08F), kGreenDark, b.cx() - s * 0.15f,
                                   b.cy() - s * 0.15f, s * 0.7f));
            c.Ring(b.cx(), b.cy(), s * 0.4f, s * 0.04f, kGreenDark);
            c.Text("$", b.cx(), b.cy(), s * 0.55f, kWhite, 6, kGreenDark);
        } else {
            c.Circle(b.cx(), b.cy(), s * 0.49f,
                     Paint::Radial(Shade(kGold, 1.3f), kGoldDark, b.cx() - s * 0.15f,
                                   b.cy() - s * 0.15f, s * 0.7f));
            c.Ring(b.cx(), b.cy(), s * 0.4f, s * 0.04f, kGoldDark);
            c.Star(b.cx(), b.cy(), s * 0.3f, s * 0.13f, 5, 0, kGoldLight);
        }
    } else if (path.rfind("Textures/Brick", 0) == 0) {
        // The last character is the tile kind and has to be 0 to 3, since it indexes both tables
        // unchecked: "Textures/Brick2" is the green tile with the dollar sign.
        int kind = path.back() - '0';
        const Color face[4] = {Hex(0xFFF3DC), Hex(0xB07CFF), Hex(0x6FE08A), Hex(0xFFD45C)};
        const Color edge[4] = {Hex(0xE3C9A0), Hex(0x6E3CC7), Hex(0x2E9E4C), Hex(0xD9950F)};
        c.Clear(edge[kind]);
        // Leaves 8% of the cleared edge colour as a border. Kind 0 gets no mark on its face; the
        // other three are told apart by a star, a sign or a ring as well as by colour.
        c.RoundRect(s * 0.08f, s * 0.08f, b.x1 - s * 0.08f, b.y1 - s * 0.08f, s * 0.14f,
                    Paint::Vertical(Shade(face[kind], 1.1f), face[kind], 0, b.y1));
        if (kind == 1) c.Star(b.cx(), b.cy(), s * 0.3f, s * 0.13f, 5, 0, Color(1, 1, 1, 0.6f));
        if (kind == 2) c.Text("$", b.cx(), b.cy(), s * 0.5f, Color(1, 1, 1, 0.7f));
        if (kind == 3) c.Ring(b.cx(), b.cy(), s * 0.22f, s * 0.07f, Color(1, 1, 1, 0.6f));
    } else if (path == "Textures/Dice") {
        c.Clear(Hex(0xE6E0F0));
        // Six equal columns, with the values 1 to 6 from left to right; whatever reads the strip
        // depends on this order. On a canvas 600 wide the third face covers 202 to 298.
        for (int f = 0; f < 6; ++f) {
            float x0 = b.w() * f / 6;
            // The 2 pixels on each side leave a grey border, so neighbouring faces stay 4 pixels
            // apart. DieFace sizes its pips by the width, so the canvas should be six times as
            // wide as it is high.
            DieFace(c, {x0 + 2, 2, x0 + b.w() / 6 - 2, b.h() - 2}, f + 1);
        }
    } else if (path == "Textures/Pawn") {
        c.RoundRect(0, 0, b.w(), b.h(), 0, Paint::Vertical(kWhite, Hex(0xD8D8D8), 0, b.h()));
    } else if (path == "Textures/Jackpot") {
        c.Clear(kRedDark);
        c.RoundRect(s * 0.05f, s * 0.05f, b.x1 - s * 0.05f, b.y1 - s * 0.05f, s * 0.1f,
                    Paint::Vertical(kRed, kRedDark, 0, b.h()));
        for (int i = 0; i < 3; ++i) {
            // The three windows are centred at 22%, 50% and 78% of the width, evenly about the
            // middle.
            float x = b.w() * (0.22f + 0.28f * i);
            c.RoundRect(x - s * 0.11f, b.h() * 0.3f, x + s * 0.11f, b.h() * 0.62f, s * 0.04f,
                        kWhite);
            c.Text("7", x, b.h() * 0.46f, s * 0.22f, kRedDark);
        }
        c.Text("JACKPOT", b.cx(), b.h() * 0.16f, s * 0.12f, kGold);
        c.RoundRect(b.w() * 0.2f, b.h() * 0.74f, b.w() * 0.8f, b.h() * 0.86f, s * 0.05f, kGold);
    } else if (path == "Textures/Chest") {
        c.Clear(Hex(0x9A5B2E));
        // A band over the middle tenth of the height; the lock drawn next is centred on it and
        // taller than the band, so it overlaps both halves.
        c.RoundRect(0, b.h() * 0.45f, b.w(), b.h() * 0.55f, 0, kGold);
        c.RoundRect(b.w() * 0.42f, b.h() * 0.38f, b.w() * 0.58f, b.h() * 0.62f, s * 0.03f,
                    kGoldLight);
    } else {
        c.Clear(kWhite);
    }
    return c;
}

Canvas DrawAppIcon(int size) {
    Canvas c(size, size);
    float s = static_cast<float>(size);
    // Only the rounded square is painted, so the four corners outside it keep what a new canvas
    // holds.
    c.RoundRect(0, 0, s, s, s * 0.22f, Paint::Vertical(Hex(0x6EC6FF), Hex(0x3D7BFF), 0, s));
    c.Circle(s * 0.5f, s * 0.55f, s * 0.38f, Color(1, 1, 1, 0.25f));
    // The die is 60% of the icon wide and high, placed 2% below the middle, over the pale disc
    // that sets it off from the blue.
    DieFace(c, {s * 0.2f, s * 0.22f, s * 0.8f, s * 0.82f}, 5);
    return c;
}

}  // namespace artgen
