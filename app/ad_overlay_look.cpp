/*
 * Draws a full-screen ad as quads and labels appended to a draw list. The background goes in
 * first, then the advert's artwork, then the close button or the countdown, and the progress bar
 * last. Everything is worked out from the overlay's state and the clock passed in, with nothing
 * kept between calls. Positions are on a 1080 by 1920 canvas with y growing upwards.
 */
#include "app/ad_overlay_look.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets.h"
#include "engine/resources.h"
#include "engine/ui.h"

namespace app {

namespace {
using L = plat::AdOverlayLayout;
constexpr float kW = 1080, kH = 1920;
constexpr float kPi = 3.14159265f;

// Appends to the caller's list through a reference, so it must not outlive that list.
struct Painter {
    plat::DrawList& list;

    static std::string File(const char* sprite) {
        // A sprite that does not load leaves the name empty, the same as a quad given no sprite.
        auto s = eng::Resources::Load<eng::Sprite>(sprite);
        return s ? s->file : std::string();
    }
    void Quad(const char* sprite, float cx, float cy, float w, float h,
              plat::Color color = plat::Color::White()) {
        plat::UiItem q;
        // Callers give the centre and size: centre 75 with width 90 spans x 30 to 120.
        q.x0 = cx - w / 2, q.y0 = cy - h / 2, q.x1 = cx + w / 2, q.y1 = cy + h / 2;
        q.sprite = sprite ? File(sprite) : std::string();
        q.color = color;
        list.overlay.push_back(q);
    }
    void Label(const std::string& text, float cx, float cy, float w, float size,
               plat::Color color = plat::Color::White()) {
        plat::UiItem q;
        q.kind = plat::UiItem::Kind::Text;
        // The box reaches one text size above and below the centre, so size 44 at y 280 spans 236
        // to 324.
        q.x0 = cx - w / 2, q.y0 = cy - size, q.x1 = cx + w / 2, q.y1 = cy + size;
        // Read before the push, so that it is the index of this label's own run.
        q.firstRun = list.runs.size();
        list.runs.push_back({text, color, size});
        q.runCount = 1;
        list.overlay.push_back(q);
    }
};

// Dots round the corner button, lit for the part of the countdown still to run.
void CountdownRing(Painter& p, const plat::AdOverlay& ad) {
    const float cx = (L::kCloseX0 + L::kCloseX1) / 2, cy = (L::kCloseY0 + L::kCloseY1) / 2;
    p.Quad("HouseAd/dot", cx, cy, 130, 130, {0, 0, 0, 0.45f});
    // A countdown of zero or less is replaced by 1 to keep the division defined.
    const double total = ad.countdownSeconds > 0 ? ad.countdownSeconds : 1;
    const float left = static_cast<float>(std::clamp(ad.secondsLeft / total, 0.0, 1.0));
    const int kDots = 36;
    for (int i = 0; i < kDots; ++i) {
        // Clockwise from the top; the lit arc shrinks as time runs out.
        const float a = kPi / 2 - 2 * kPi * (i + 0.5f) / kDots;
        // With half the time left, dots 0 to 17 are lit (17.5 / 36 is 0.486) and dot 18 is not
        // (0.514), which leaves the right half of the ring bright.
        const bool lit = (i + 0.5f) / kDots <= left;
        p.Quad("HouseAd/dot", cx + 56 * std::cos(a), cy + 56 * std::sin(a), 13, 13,
               lit ? plat::Color(1, 1, 1, 1) : plat::Color(1, 1, 1, 0.25f));
    }
    // Rounded up, so 4.2 seconds reads 5 and 0 appears only when the time has run out.
    p.Label(std::to_string(static_cast<int>(std::ceil(ad.secondsLeft))), cx, cy, 120, 54);
}
}  // namespace

void AppendAdOverlay(const plat::AdOverlay& ad, double seconds, plat::DrawList& list) {
    Painter p{list};
    // The ad covers the whole window, past the column too.
    const eng::CanvasRect screen = eng::ScreenRect();
    p.Quad("HouseAd/bg", kW / 2, kH / 2, screen.x1 - screen.x0, screen.y1 - screen.y0);
    p.Quad("HouseAd/dot", 75, 1850, 90, 54, {1, 0.8f, 0.2f, 1});
    p.Label("Ad", 75, 1850, 90, 34, {0.2f, 0.1f, 0.3f, 1});
    p.Quad("LoadingPanel/logo", kW / 2, 1560, 656, 336);
    // The picture breathes a little, as a video would move.
    const float pulse = 1 + 0.015f * std::sin(static_cast<float>(seconds) * 2.4f);
    // The side swings between about 749 and 771 units, once every 2.6 seconds or so.
    p.Quad("HouseAd/art", kW / 2, 960, 760 * pulse, 760 * pulse);
    // Centre and size both come from the layout's edges, so the picture follows a change to those
    // constants.
    p.Quad("HouseAd/cta", (L::kAdX0 + L::kAdX1) / 2, (L::kAdY0 + L::kAdY1) / 2, L::kAdX1 - L::kAdX0,
           L::kAdY1 - L::kAdY0);
    p.Label("PLAY NOW", (L::kAdX0 + L::kAdX1) / 2, (L::kAdY0 + L::kAdY1) / 2 + 6,
            L::kAdX1 - L::kAdX0, 64);
    // The rating's stars are pictures: the game's face has no star, and a page has no font to
    // fall back on.
    const plat::Color rating{1, 0.9f, 0.4f, 1};
    p.Label("FREE", kW / 2 - 215, 280, 200, 44, rating);
    // The five centres run from x 440 to 640 in steps of 50, leaving 6 units between stars 44
    // wide.
    for (int i = 0; i < 5; ++i)
        p.Quad("Common/star", kW / 2 + 50 * (i - 2), 282, 44, 44, rating);
    p.Label("4.8", kW / 2 + 205, 280, 160, 44, rating);
    // The canClose flag, not the time left, chooses between the close button and the ring, which
    // share one corner.
    if (ad.canClose) {
        p.Quad("Common/btn_close", (L::kCloseX0 + L::kCloseX1) / 2, (L::kCloseY0 + L::kCloseY1) / 2,
               L::kCloseX1 - L::kCloseX0, L::kCloseY1 - L::kCloseY0);
        if (ad.kind == plat::AdKind::Rewarded)
            p.Label("Reward earned!", kW / 2, 160, kW, 48, {1, 0.9f, 0.3f, 1});
    } else {
        CountdownRing(p, ad);
        if (ad.kind == plat::AdKind::Rewarded) {
            // The same rounding as in the ring, so both show the same second.
            const int left = static_cast<int>(std::ceil(ad.secondsLeft));
            p.Label("Reward in " + std::to_string(left) + " s", kW / 2, 160, kW, 44,
                    {1, 1, 1, 0.85f});
        }
    }
    // The video's progress along the bottom edge.
    const double total = ad.countdownSeconds > 0 ? ad.countdownSeconds : 1;
    // With 5 of 20 seconds left this is 0.75.
    const float done = static_cast<float>(std::clamp(1 - ad.secondsLeft / total, 0.0, 1.0));
    p.Quad(nullptr, kW / 2, 6, kW, 12, {1, 1, 1, 0.2f});
    // The centre moves with the width to hold the left edge at 0: at 0.75 the bar is 810 wide and
    // centred on 405.
    p.Quad(nullptr, kW * done / 2, 6, kW * done, 12, {1, 0.8f, 0.2f, 1});
}

}  // namespace app
