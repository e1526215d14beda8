/*
 * Fills a draw list from the scene in two passes. World walks down from the roots, collecting
 * camera, light, meshes and particles, and sets each canvas aside instead of entering it; Canvases
 * then sorts those and lets Ui draw their widgets. Alpha and the jump pose travel down as
 * arguments, while the draw scale and slider shapes are members that Ui puts back on leaving a
 * widget.
 */
#include "engine/render_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace eng {

namespace {

// Column-major: elements 0, 4 and 8 start the rotated and scaled x, y and z axes, and 12 to 14
// hold the position. The stretch works along the object's own axes, so a tilted model stretches
// along its own up.
void WorldMatrix(const Transform* t, float out[16], float yStretch, float xzScale) {
    Quat q = t->rotation().Normalized();
    Vec3 s = t->lossyScale();
    Vec3 cx = q.Rotate({1, 0, 0}) * (s.x * xzScale);
    Vec3 cy = q.Rotate({0, 1, 0}) * (s.y * yStretch);
    Vec3 cz = q.Rotate({0, 0, 1}) * (s.z * xzScale);
    Vec3 p = t->position();
    const Vec3 cols[3] = {cx, cy, cz};
    for (int c = 0; c < 3; ++c) {
        out[c * 4 + 0] = cols[c].x;
        out[c * 4 + 1] = cols[c].y;
        out[c * 4 + 2] = cols[c].z;
        out[c * 4 + 3] = 0;
    }
    out[12] = p.x;
    out[13] = p.y;
    out[14] = p.z;
    out[15] = 1;
}

// The object's own flag is enough, because the walks start at the roots and turn back at a hidden
// object, never reaching its descendants.
bool Visible(const GameObject* go) {
    return go->activeSelf() && !go->destroyPending();
}

// From the object's place in the tree, not its address, so that every run draws the same
// sparkles.
unsigned SeedOf(const GameObject* go, int playCount) {
    uint32_t h = 2166136261u;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        for (char c : t->gameObject()->name())
            h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
        // The separator keeps "ab" under "c" apart from "a" under "bc".
        h = (h ^ '/') * 16777619u;
    }
    // Adding the play count gives a replay of the same effect a different seed.
    return h * 2654435761u + static_cast<unsigned>(playCount);
}

// A slider's fill and handle, shaped by its value while the walk is inside the slider.
struct SliderShape {
    const Transform* fill;
    const Transform* handle;
    CanvasRect area;
    float value;
};

class Walker {
  public:
    Walker(plat::DrawList& out, double realtime, const GameObject* held)
        : out_(out), realtime_(realtime), held_(held) {}

    void World(const Transform* t, bool jumping) {
        const GameObject* go = t->gameObject();
        if (!Visible(go)) return;
        if (auto* canvas = go->GetComponent<Canvas>()) {
            // Nothing else on the canvas object or below it is seen by this walk. Ui doesn't look
            // for canvases, so a nested one is drawn in its outer canvas's place in the order.
            canvases_.push_back({canvas->sortingOrder, t});
            return;
        }
        // Passed by value, so the pose reaches this object and its descendants but not its
        // siblings.
        if (auto* a = go->GetComponent<Animator>(); a && a->GetBool("Jump")) jumping = true;
        if (!out_.hasCamera)
            if (auto* cam = go->GetComponent<Camera>()) {
                out_.hasCamera = true;
                out_.camera = {t->position(), t->rotation(), cam->fieldOfView,
                               cam->nearClip, cam->farClip,  cam->background};
            }
        if (!haveLight_)
            if (auto* light = go->GetComponent<Light>()) {
                haveLight_ = true;
                out_.light = {t->rotation().Rotate(light->direction), light->color,
                              light->intensity, light->ambient};
            }
        if (auto* mr = go->GetComponent<MeshRenderer>()) {
            plat::MeshItem& item = out_.meshes.emplace_back();
            WorldMatrix(t, item.world, jumping ? kHopStretch : 1, jumping ? kHopNarrow : 1);
            item.mesh = mr->mesh;
            item.data = mr->meshData;
            item.occluded = mr->occludedColor;
            item.decal = mr->decal;
            if (auto m = mr->material()) {
                item.color = m->color;
                if (m->mainTexture) item.texture = m->mainTexture->file;
            } else {
                item.color = {0.8f, 0.8f, 0.8f, 1};
            }
        }
        if (auto* ps = go->GetComponent<ParticleSystem>(); ps && ps->isPlaying()) {
            // A duration of zero or less would break the division, so it counts as 1. Progress is
            // then clamped: 0.5 s into a 2 s burst gives 0.25.
            float d = ps->duration > 0 ? ps->duration : 1;
            out_.particles.push_back({t->position(), std::clamp(ps->Elapsed() / d, 0.0f, 1.0f),
                                      std::max(0.5f, t->lossyScale().x),
                                      SeedOf(go, ps->PlayCount()), false});
        }
        for (const Transform* c : t->children())
            World(c, jumping);
    }

    void Canvases() {
        // Stable, so canvases with equal sorting order keep their tree order. Orders below zero go
        // to the background list, zero and above to the ui list.
        std::stable_sort(canvases_.begin(), canvases_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [order, root] : canvases_)
            Ui(root, 1.0f, order < 0 ? out_.background : out_.ui);
    }

  private:
    void Ui(const Transform* t, float alpha, std::vector<plat::UiItem>& dst) {
        const GameObject* go = t->gameObject();
        if (!Visible(go)) return;
        if (auto* g = go->GetComponent<CanvasGroup>()) alpha *= g->alpha;
        // Descendants multiply this alpha further, so a zero here hides them too. Leaving is
        // harmless at this point, as neither the map nor the slider list has been changed yet.
        if (alpha <= 0) return;
        // Copied so that scales set here apply to this widget and its subtree, and not to the
        // siblings drawn next.
        const DrawMap parentMap = map_;
        if (auto* d = go->GetComponent<DrawScale>()) {
            if (d->ignoreParents) map_ = {};
            map_.ScaleAbout(RectOf(t).Center(), d->scale);
        }
        // Comes after any DrawScale, so the two combine. The held button keeps a fixed squash; for
        // the others it depends on the real time since their last press.
        if (auto* b = go->GetComponent<Button>())
            map_.ScaleAbout(RectOf(t).Center(),
                            go == held_ ? kHeldSquash : PressSquash(realtime_ - b->PressedAt()));
        // The fill and handle are met later, as the walk goes on below the slider. The old size is
        // kept so that this entry can be dropped on the way out; nested sliders stack up.
        size_t slidersBefore = sliders_.size();
        if (auto* s = go->GetComponent<Slider>(); s && (s->fillRect || s->handleRect))
            sliders_.push_back({s->fillRect, s->handleRect, RectOf(t), s->NormalizedValue()});

        CanvasRect rect = RectOf(t);
        for (const SliderShape& s : sliders_) {
            // The left edge stays put: a fill from 0 to 200 at value 0.25 is drawn from 0 to 50.
            if (t == s.fill) rect.x1 = rect.x0 + (rect.x1 - rect.x0) * s.value;
            if (t == s.handle) {
                // The handle keeps its width and its centre moves along the slider's own rect.
                // With a slider from 100 to 300, value 0.25 and a handle 40 wide, the centre is
                // 150 and the handle spans 130 to 170.
                float half = (rect.x1 - rect.x0) / 2;
                float cx = s.area.x0 + (s.area.x1 - s.area.x0) * s.value;
                rect.x0 = cx - half;
                rect.x1 = cx + half;
            }
        }
        // Slider shaping works on unscaled canvas coordinates, so the draw scale has to come after
        // it.
        rect = map_.Apply(rect);
        Vec3 right = t->rotation().Rotate({1, 0, 0});
        float rotation = std::atan2(right.y, right.x);
        Vec3 scale = t->lossyScale();

        // Components draw in the order they were added: an Image added before a Text on the same
        // object lies beneath it.
        for (const auto& comp : go->components()) {
            if (auto* img = dynamic_cast<const Image*>(comp.get())) {
                float a = img->color.a * alpha;
                if (a <= 0) continue;
                const plat::Color color{img->color.r, img->color.g, img->color.b, a};
                const auto* f = go->GetComponent<ScreenFill>();
                const bool mirror = f && f->mode == ScreenFill::Mode::Mirror;
                const bool soft = mirror && SoftSides(t);
                CanvasRect drawn = rect;
                if (soft) {
                    // A wide window: the picture's own rect sharp, over a softer, dimmer and
                    // larger copy of it that fills the sides.
                    plat::UiItem& back = dst.emplace_back();
                    Place(back, rect, rotation, scale);
                    Cover(back, LayoutRectOf(t), RectOf(t));
                    back.color = {color.r * kSideShade, color.g * kSideShade, color.b * kSideShade,
                                  color.a};
                    if (img->sprite) back.sprite = img->sprite->file;
                    back.blur = kSideBlur;
                    // The sharp copy uses the layout rect, leaving the softer one visible at the
                    // sides.
                    drawn = map_.Apply(LayoutRectOf(t));
                }
                plat::UiItem& q = dst.emplace_back();
                Place(q, drawn, rotation, scale);
                q.color = color;
                if (img->sprite) q.sprite = img->sprite->file;
                q.fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
                if (mirror && !soft) MirrorPast(q, LayoutRectOf(t), RectOf(t));
                // Must come after the last use of q: this appends to dst, which may move its items
                // and leave q dangling.
                if (soft) SeamShadows(dst, drawn, a);
            } else if (auto* text = dynamic_cast<const Text*>(comp.get())) {
                if (text->text.empty()) continue;
                // All texts share one run list; an item refers to its part by first index and
                // count.
                size_t first = out_.runs.size();
                float textScale = std::abs(scale.y) * map_.k;
                for (TextRun& run : text->Runs()) {
                    float a = run.color.a * alpha;
                    out_.runs.push_back({std::move(run.text),
                                         {run.color.r, run.color.g, run.color.b, a},
                                         static_cast<float>(run.size) * textScale});
                }
                // Text that yields no runs adds no item.
                if (out_.runs.size() == first) continue;
                plat::UiItem& q = dst.emplace_back();
                q.kind = plat::UiItem::Kind::Text;
                Place(q, rect, rotation, scale);
                q.firstRun = first;
                q.runCount = out_.runs.size() - first;
                q.outline = text->outline;
            } else if (auto* ps = dynamic_cast<const ParticleSystem*>(comp.get());
                       ps && ps->isPlaying()) {
                float d = ps->duration > 0 ? ps->duration : 1;
                Vec2 c = rect.Center();
                // Measured after slider shaping and draw scaling, with a floor of 300 so that a
                // burst on a small widget still spreads.
                float spread = std::max({rect.x1 - rect.x0, rect.y1 - rect.y0, 300.0f});
                out_.particles.push_back({{c.x, c.y, 0},
                                          std::clamp(ps->Elapsed() / d, 0.0f, 1.0f),
                                          spread,
                                          SeedOf(go, ps->PlayCount()),
                                          true});
            }
        }
        for (const Transform* c : t->children())
            Ui(c, alpha, dst);
        // Undoes this widget's slider entry and scale before its next sibling is drawn.
        sliders_.resize(slidersBefore);
        map_ = parentMap;
    }

    // How the sides of a wide window show a backdrop: dimmer, and this many mip levels softer.
    static constexpr float kSideShade = 0.8f;
    static constexpr float kSideBlur = 1.5f;

    // On a wide window a full-height backdrop shows soft sides rather than mirrored copies
    // of itself. A backdrop shrinking away (the loading picture's hand-over) still mirrors,
    // so no edge of it shows.
    static bool SoftSides(const Transform* t) {
        const CanvasRect own = LayoutRectOf(t);
        // One unit of slack on each size lets a rect that falls just short of the full canvas
        // still count.
        return GetScreenMargins().x > 0 && own.y1 - own.y0 >= kCanvasHeight - 1 &&
               own.x1 - own.x0 >= kCanvasWidth - 1;
    }

    // A soft shadow the sharp picture casts on its sides, in steps fading outwards.
    static void SeamShadows(std::vector<plat::UiItem>& dst, const CanvasRect& r, float alpha) {
        constexpr int kSteps = 10;
        constexpr float kWidth = 140, kDarkest = 0.3f;
        for (int s = 0; s < kSteps; ++s) {
            // Ten strips of 14 units each. The fade is squared: with alpha 1 the strip at the seam
            // has 0.3, and the sixth has 0.3 * 0.5 * 0.5 = 0.075.
            const float d0 = kWidth * float(s) / kSteps, d1 = kWidth * float(s + 1) / kSteps;
            const float a = kDarkest * alpha * (1 - float(s) / kSteps) * (1 - float(s) / kSteps);
            for (int side = 0; side < 2; ++side) {
                plat::UiItem& q = dst.emplace_back();
                q.x0 = side ? r.x1 + d0 : r.x0 - d1;
                q.x1 = side ? r.x1 + d1 : r.x0 - d0;
                q.y0 = r.y0;
                q.y1 = r.y1;
                q.color = {0.02f, 0.02f, 0.06f, a};
            }
        }
    }

    // The picture scaled about its centre until it covers the grown rect.
    static void Cover(plat::UiItem& q, const CanvasRect& own, const CanvasRect& grown) {
        const float w = own.x1 - own.x0, h = own.y1 - own.y0;
        const float gw = grown.x1 - grown.x0, gh = grown.y1 - grown.y0;
        if (w <= 0 || h <= 0) return;
        // The larger ratio covers both directions and the overhang is cropped evenly. An own rect
        // of 100 by 50 grown to 200 by 50 gives k = 2, so u runs from 0 to 1 and v from 0.25 to
        // 0.75.
        const float k = std::max(gw / w, gh / h);
        const float fu = gw / (k * w), fv = gh / (k * h);
        q.u0 = 0.5f - fu / 2;
        q.u1 = 0.5f + fu / 2;
        q.v0 = 0.5f - fv / 2;
        q.v1 = 0.5f + fv / 2;
    }

    // The picture keeps its own rect's scale; the rest of the grown rect shows it mirrored.
    static void MirrorPast(plat::UiItem& q, const CanvasRect& own, const CanvasRect& grown) {
        const float w = own.x1 - own.x0, h = own.y1 - own.y0;
        if (w <= 0 || h <= 0) return;
        // Coordinates outside 0 to 1 are the mirrored part: an own rect from 0 to 100 grown to -50
        // to 150 gives u from -0.5 to 1.5.
        q.u0 = (grown.x0 - own.x0) / w;
        q.u1 = (grown.x1 - own.x0) / w;
        // Image rows run from the top.
        q.v0 = (own.y1 - grown.y1) / h;
        q.v1 = 1 + (own.y0 - grown.y0) / h;
    }

    static void Place(plat::UiItem& q, const CanvasRect& r, float rotation, Vec3 scale) {
        q.x0 = r.x0;
        q.y0 = r.y0;
        q.x1 = r.x1;
        q.y1 = r.y1;
        q.rotation = rotation;
        q.flipX = scale.x < 0;
        q.flipY = scale.y < 0;
    }

    // Where the draw scales above a widget put it: p -> o + k p.
    struct DrawMap {
        float k = 1;
        Vec2 o;
        void ScaleAbout(Vec2 c, float s) {
            if (s == 1) return;
            // Composes with the scales already in the map, with c given in unscaled coordinates,
            // and leaves the point where c was drawn unmoved. From the identity, c.x = 100 and s =
            // 0.5 give o.x = 50 and k = 0.5: 100 stays at 100 and 200 goes to 150.
            o = {o.x + k * c.x * (1 - s), o.y + k * c.y * (1 - s)};
            k *= s;
        }
        CanvasRect Apply(const CanvasRect& r) const {
            return {o.x + k * r.x0, o.y + k * r.y0, o.x + k * r.x1, o.y + k * r.y1};
        }
    };

    plat::DrawList& out_;
    DrawMap map_;
    double realtime_ = 0;
    const GameObject* held_ = nullptr;  // the button a held-down pointer would tap
    bool haveLight_ = false;
    std::vector<std::pair<int, const Transform*>> canvases_;
    std::vector<SliderShape> sliders_;
};

}  // namespace

void BuildRenderList(const Scene& scene, plat::DrawList& out) {
    out.Clear();
    out.canvasWidth = kCanvasWidth;
    out.canvasHeight = kCanvasHeight;
    const std::optional<Vec2> held = HeldPoint();
    const GameObject* heldTarget = held ? TapTargetAt(scene, *held) : nullptr;
    // A held target without a Button is passed as null, so no widget takes the held squash.
    Walker w(out, scene.time().realtime,
             heldTarget && heldTarget->GetComponent<Button>() ? heldTarget : nullptr);
    for (const Transform* r : scene.roots())
        w.World(r, false);
    // Needs every root walked first, since canvases from different roots are sorted together.
    w.Canvases();
}

}  // namespace eng
