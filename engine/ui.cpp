/*
 * Gives the widgets their behaviour and decides which one a tap reaches. A tap goes from TapAt to
 * TapTargetAt, which takes the front-most graphic from HitTest and climbs to the nearest button,
 * toggle or slider. Hit testing uses RectOf, so it depends on the shared screen margins as well as
 * on the layout. Text tags, value changes with their listeners, and the curves for pressed and
 * popping widgets are worked out here too.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene.h"
#include "engine/time.h"

namespace eng {

float Graphic::EffectiveAlpha() const {
    float a = color.a;
    // Starts at the graphic's own object, so a group on the same object counts too.
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>()) a *= g->alpha;
    return a;
}

void Image::SetNativeSize() {
    if (sprite) transform()->SetSize(sprite->size);
}

namespace {
// Accepts exactly # and six hex digits, and writes `out` only on success. #ff8000 gives 255, 128
// and 0, hence about 1, 0.502 and 0, with alpha 1.
bool ParseHexColor(std::string_view hex, Color& out) {
    if (hex.size() != 7 || hex[0] != '#') return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    float v[3];
    for (int i = 0; i < 3; ++i) {
        int hi = digit(hex[1 + 2 * i]), lo = digit(hex[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(v[0], v[1], v[2], 1);
    return true;
}
}  // namespace

std::vector<TextRun> Text::Runs() const {
    std::vector<TextRun> runs;
    // The bottom entry of each stack is the widget's own setting. Closing tags never pop it, so
    // back() stays valid and a stray closing tag is kept as text.
    std::vector<Color> colors{color};
    std::vector<int> sizes{fontSize};
    std::string current;
    // Ends the current run with the settings in force. It has to run before a stack changes, or
    // the text already gathered would take the new colour or size. Empty runs are dropped.
    auto flush = [&] {
        if (!current.empty()) runs.push_back({current, colors.back(), sizes.back()});
        current.clear();
    };
    std::string_view s = text;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = s.substr(i + 1, close - i - 1);
                Color c;
                if (tag.rfind("color=", 0) == 0 && ParseHexColor(tag.substr(6), c)) {
                    flush();
                    // The tag carries no alpha, so the widget's own is kept and fading the text
                    // fades its coloured parts too.
                    colors.push_back(Color(c.r, c.g, c.b, color.a));
                    i = close + 1;
                    continue;
                }
                // Takes one to four digits, which keeps atoi well in range: size=9999 is nine
                // characters and passes, size=12345 is ten and stays as text.
                if (tag.rfind("size=", 0) == 0 && tag.size() > 5 &&
                    std::all_of(tag.begin() + 5, tag.end(),
                                [](char ch) { return ch >= '0' && ch <= '9'; }) &&
                    tag.size() < 10) {
                    flush();
                    sizes.push_back(std::atoi(std::string(tag.substr(5)).c_str()));
                    i = close + 1;
                    continue;
                }
                if (tag == "/color" && colors.size() > 1) {
                    flush();
                    colors.pop_back();
                    i = close + 1;
                    continue;
                }
                if (tag == "/size" && sizes.size() > 1) {
                    flush();
                    sizes.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unrecognised tag gives up only its '<' here, and scanning resumes at the next
        // character. In "a<b<size=20>c" the first '<' becomes text and the size tag after it still
        // works.
        current += s[i++];
    }
    flush();
    return runs;
}

std::string Text::PlainText() const {
    std::string out;
    for (const auto& r : Runs())
        out += r.text;
    return out;
}

void Button::Click() {
    pressedAt_ = Time::realtimeSinceStartup();
    // A listener may add or remove listeners; run the ones present at the tap.
    auto listeners = listeners_;
    for (auto& fn : listeners)
        fn();
}

// Starts at kHeldSquash and eases to 1. At u = 0 the result is 0.9; at u = 0.5 the cosine is about
// -0.71, giving about 1.018, the slight overshoot; at u = 1 the squared factor is 0.
float PressSquash(double since) {
    constexpr double kPress = 0.22;
    if (since < 0 || since >= kPress) return 1;
    // Up from the held depth, a hint past full size, and settled.
    const double u = since / kPress;
    return static_cast<float>(1 - (1 - kHeldSquash) * (1 - u) * (1 - u) * std::cos(4.712 * u));
}

// At u = 0 the bracket is 1 - c3 + c1 = 0, leaving `from`; at u = 1, v is 0 and the result is 1.
// From 0.5, u = 0.6 gives about 1.05.
float PopScale(float from, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    const float v = u - 1;
    return from + (1 - from) * (1 + c3 * v * v * v + c1 * v * v);
}

float Slider::NormalizedValue() const {
    // An empty or reversed range reads as 0, which also avoids dividing by zero.
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
}

void Slider::SetValue(float v) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A reversed range therefore gives minValue.
    v = std::clamp(v, minValue, std::max(minValue, maxValue));
    // An unchanged value tells nobody, so a listener that sets the same value again does not start
    // a loop.
    if (v == value_) return;
    value_ = v;
    auto listeners = listeners_;
    for (auto& fn : listeners)
        fn(v);
}

void ToggleGroup::NotifyOn(Toggle* on) {
    // Switching the others off goes through SetIsOn, so their listeners run. It cannot come back
    // here, since a toggle notifies its group only when it goes on.
    for (Toggle* t : toggles)
        if (t != on && t->isOn()) t->SetIsOn(false);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (graphic) graphic->gameObject()->SetActive(on);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // The new state is stored before the group or a listener hears of it, so both see this toggle
    // as on. The toggles it displaces run their listeners before this one does.
    SetIsOnWithoutNotify(on);
    if (on && group) group->NotifyOn(this);
    auto listeners = listeners_;
    for (auto& fn : listeners)
        fn(on);
}

void Toggle::Tap() {
    if (isOn_ && group && !group->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

namespace {
ScreenMargins g_margins;

}  // namespace

namespace {
std::optional<Vec2> g_held;
}  // namespace

void SetHeldPoint(std::optional<Vec2> p) {
    g_held = p;
}

std::optional<Vec2> HeldPoint() {
    return g_held;
}

void SetScreenMargins(ScreenMargins m) {
    // Negative margins become 0, so ScreenRect is never smaller than the reference canvas.
    g_margins = {std::max(0.0f, m.x), std::max(0.0f, m.y)};
}

ScreenMargins GetScreenMargins() {
    return g_margins;
}

CanvasRect ScreenRect() {
    return {-g_margins.x, -g_margins.y, kCanvasWidth + g_margins.x, kCanvasHeight + g_margins.y};
}

CanvasRect LayoutRectOf(const Transform* t) {
    Vec3 p = t->position();
    Vec3 s = t->lossyScale();
    // Absolute scale keeps a mirrored widget's edges in order, as Contains needs. A 200 x 100
    // widget at (540, 960) with scale 0.5 spans 490 to 590 and 935 to 985. Rotation is not
    // considered.
    float w = t->size().x * std::abs(s.x), h = t->size().y * std::abs(s.y);
    return {p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
}

CanvasRect RectOf(const Transform* t) {
    CanvasRect r = LayoutRectOf(t);
    const auto* fill = t->gameObject()->GetComponent<ScreenFill>();
    if (!fill) return r;
    const CanvasRect screen = ScreenRect();
    // Taking the outer of both edges means the rect can grow but not shrink. With a side margin of
    // 100, x runs at least from -100 to 1180.
    r.x0 = std::min(r.x0, screen.x0);
    r.x1 = std::max(r.x1, screen.x1);
    if (fill->mode != ScreenFill::Mode::Sideways) {
        r.y0 = std::min(r.y0, screen.y0);
        r.y1 = std::max(r.y1, screen.y1);
    }
    return r;
}

namespace {
void AnchorWalk(Transform* t, float margin) {
    if (auto* a = t->gameObject()->GetComponent<EdgeAnchor>()) {
        const float want = a->edge == EdgeAnchor::Edge::Top ? margin : -margin;
        if (want != a->applied) {
            // Moves by the difference from what was applied before, so repeated calls do not add
            // up and moves made elsewhere survive. When the margin goes from 50 to 80, a top
            // widget rises 30 and a bottom one drops 30.
            t->SetLocalPosition(t->localPosition() + Vec3{0, want - a->applied, 0});
            a->applied = want;
        }
    }
    for (Transform* c : t->children())
        AnchorWalk(c, margin);
}
}  // namespace

void ApplyEdgeAnchors(Scene& scene) {
    for (Transform* r : scene.roots())
        AnchorWalk(r, g_margins.y);
}

bool CatchesTaps(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && !g->blocksRaycasts)
            return false;
    return true;
}

namespace {
bool InteractableGroups(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && !g->interactable)
            return false;
    return true;
}

// Draw order is depth first and the last drawn is the front-most, so the walk goes back to
// front (children last to first, then the object itself) and stops at the first hit. Outside
// every canvas it follows only the way to a canvas: nothing else there can be hit.
GameObject* HitWalk(const Transform* t, Vec2 p, bool underCanvas,
                    const std::vector<const Transform*>& towardCanvases) {
    if (!underCanvas &&
        std::find(towardCanvases.begin(), towardCanvases.end(), t) == towardCanvases.end())
        return nullptr;
    const GameObject* go = t->gameObject();
    // Returning here skips the whole subtree, so children of an inactive or dying object cannot be
    // hit either. The same goes for a group that lets taps through.
    if (!go->activeSelf() || go->destroyPending()) return nullptr;
    if (auto* g = go->GetComponent<CanvasGroup>(); g && !g->blocksRaycasts) return nullptr;
    // Set before the children are visited, so everything below a canvas is tested, and so is a
    // graphic on the canvas object itself.
    underCanvas = underCanvas || go->GetComponent<Canvas>() != nullptr;
    const auto& children = t->children();
    for (auto c = children.rbegin(); c != children.rend(); ++c)
        if (GameObject* hit = HitWalk(*c, p, underCanvas, towardCanvases)) return hit;
    if (underCanvas) {
        if (auto* gr = go->GetComponent<Graphic>();
            gr && gr->raycastTarget && RectOf(t).Contains(p))
            return const_cast<GameObject*>(go);
    }
    return nullptr;
}
}  // namespace

GameObject* HitTest(const Scene& scene, Vec2 p) {
    // The canvases and their ancestors; a few, shallow.
    thread_local std::vector<const Transform*> toward;
    // The buffer outlives the call to spare allocations, so the last call's entries must go first.
    toward.clear();
    for (const GameObject* canvas : scene.canvasObjects())
        for (const Transform* t = canvas->transform(); t; t = t->parent()) {
            // A listed transform already has all its ancestors listed, because each chain is
            // followed up until it meets one, so the rest can be skipped.
            if (std::find(toward.begin(), toward.end(), t) != toward.end()) break;
            toward.push_back(t);
        }
    const auto& roots = scene.roots();
    for (auto r = roots.rbegin(); r != roots.rend(); ++r)
        if (GameObject* hit = HitWalk(*r, p, false, toward)) return hit;
    return nullptr;
}

GameObject* HitTestCache::At(const Scene& scene, Vec2 p) {
    // Answers hold for one scene and one frame count; a change in either drops them all.
    if (&scene != scene_ || scene.time().frameCount != frame_) {
        hits_.clear();
        scene_ = &scene;
        frame_ = scene.time().frameCount;
    }
    for (const auto& [at, hit] : hits_)
        if (at == p) return hit;
    GameObject* hit = HitTest(scene, p);
    // Misses are stored as null too, so an empty spot is not searched twice.
    hits_.emplace_back(p, hit);
    return hit;
}

// Checks the widget's own state first and the hit test last, so the reason names the nearest
// cause, not just what lies on top.
std::string WhyNotTappable(GameObject* go, HitTestCache* hits) {
    if (!go->activeInHierarchy()) return "it is inactive";
    if (go->transform()->size().x <= 0 || go->transform()->size().y <= 0)
        return "it is not a widget on the canvas";
    if (!CatchesTaps(go)) return "a canvas group above it does not catch taps";
    if (auto* g = go->GetComponent<Graphic>(); g && g->EffectiveAlpha() <= 0.001f)
        return "it is transparent";
    Vec2 at = RectOf(go->transform()).Center();
    GameObject* hit = hits ? hits->At(go->scene(), at) : HitTest(go->scene(), at);
    if (!hit) return "nothing under its centre catches taps";
    // The tap must land on the widget itself, something inside it, or something that
    // passes the tap up to it.
    if (hit != go && !hit->transform()->IsChildOf(go->transform()) &&
        !go->transform()->IsChildOf(hit->transform()))
        return "it is covered by " + hit->Path();
    return {};
}

// The first control met on the way up settles the matter: if it is not interactable, or a group
// above it is not, the result is null and no control further up gets the tap.
GameObject* TapTargetAt(const Scene& scene, Vec2 p) {
    GameObject* hit = HitTest(scene, p);
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        bool interactable = true;
        if (auto* b = go->GetComponent<Button>())
            interactable = b->interactable;
        else if (auto* tg = go->GetComponent<Toggle>())
            interactable = tg->interactable;
        else if (auto* s = go->GetComponent<Slider>())
            interactable = s->interactable;
        else
            continue;
        return interactable && InteractableGroups(go) ? go : nullptr;
    }
    return nullptr;
}

GameObject* TapAt(Scene& scene, Vec2 p) {
    GameObject* go = TapTargetAt(scene, p);
    if (!go) return nullptr;
    // A slider is returned as the handler, but its value is not changed here.
    if (auto* b = go->GetComponent<Button>())
        b->Click();
    else if (auto* tg = go->GetComponent<Toggle>())
        tg->Tap();
    return go;
}

}  // namespace eng
