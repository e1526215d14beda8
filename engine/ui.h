#pragma once
// UI widgets on a 1080 x 1920 reference canvas (origin bottom left, y up). A widget's rect
// is centred on its transform's position, sized by its transform's size times its scale.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"

namespace eng {

constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

// Marks the root of a UI tree. Canvases draw in sorting order (then scene order); those below
// zero draw behind the 3D world, as a backdrop.
class Canvas final : public Component {
  public:
    int sortingOrder = 0;
};

// Opacity and tap catching for a whole subtree.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
};

// Scales how a subtree is drawn about the centre of its object's rect, leaving every rect
// as laid out: taps still hit where the layout puts each widget. For purely visual motion.
class DrawScale : public Component {
  public:
    float scale = 1;
    // Drawn at the scale of its own, whatever its ancestors draw with (a full-screen backdrop).
    bool ignoreParents = false;
};

class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Alpha as drawn: own colour times every canvas group above.
    float EffectiveAlpha() const;
};

class Image : public Graphic {
  public:
    std::shared_ptr<Sprite> sprite;
    // 0..1 fill for bars drawn as filled images (sliders use their own fill).
    float fillAmount = 1;
    void SetNativeSize();
    std::string SpriteName() const { return sprite ? sprite->name : std::string(); }
};

// One run of text with the colour and size its tags gave it.
struct TextRun {
    std::string text;
    Color color;
    int size = 0;
};

class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 40;
    // The rim round the letters, drawn with a soft drop shadow. Unset: light letters get the
    // house's dark rim and dark ones none; a colour of alpha 0: no rim at all.
    std::optional<Color> outline;
    // <color=#rrggbb> and <size=n> tags parsed into runs; unknown or broken tags stay as text.
    std::vector<TextRun> Runs() const;
    // The text without its tags.
    std::string PlainText() const;
};

class Button : public Component {
  public:
    bool interactable = true;
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // What a tap on the button does.
    void Click();
    size_t ListenerCount() const { return listeners_.size(); }
    // Real seconds since start at the last tap, for the drawn press; below zero before any.
    double PressedAt() const { return pressedAt_; }

  private:
    std::vector<std::function<void()>> listeners_;
    double pressedAt_ = -1;
};
// How a button held down is drawn: squashed, until the pointer is lifted or slides off.
constexpr float kHeldSquash = 0.9f;
// How much a button is drawn squashed `since` real seconds after its tap: from held-down
// depth back to 1, so a release springs up from where the held press left it.
float PressSquash(double since);
// A pop's drawn scale `u` of the way through (0 to 1): `from` at the start, a slight
// overshoot past full size, full size at the end.
float PopScale(float from, float u);

class Slider : public Component {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    Transform* fillRect = nullptr;
    Transform* handleRect = nullptr;
    float value() const { return value_; }
    void SetValue(float v);
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    float NormalizedValue() const;

  private:
    float value_ = 0;
    std::vector<std::function<void(float)>> listeners_;
};

class Toggle;

// Toggles in one group switch each other off; one stays on.
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;
    std::vector<Toggle*> toggles;
    void NotifyOn(Toggle* on);
};

class Toggle : public Component {
  public:
    bool interactable = true;
    ToggleGroup* group = nullptr;
    Graphic* graphic = nullptr;  // the check mark shown while on
    bool isOn() const { return isOn_; }
    // Fires the value-changed listeners when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void AddListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }
    // What a tap does: on in a group that does not allow switching off stays on.
    void Tap();

  private:
    bool isOn_ = false;
    std::vector<std::function<void(bool)>> listeners_;
};

// A widget's rect on the canvas.
struct CanvasRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    Vec2 Center() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};
CanvasRect RectOf(const Transform* t);

// What the window shows beyond the 1080 x 1920 column, in canvas units: margins at the
// sides (a wide window) or above and below it (a tall one). Set by a windowed backend each
// frame; zero headless, where the window is the column.
struct ScreenMargins {
    float x = 0, y = 0;
};
void SetScreenMargins(ScreenMargins m);
ScreenMargins GetScreenMargins();
// The whole window in canvas units.
CanvasRect ScreenRect();

// A widget that fills the whole window, margins included: its rect as drawn and tapped grows
// to the window's edges. A picture keeps its scale and goes on mirrored past its own rect (a
// backdrop reads as one landscape), a plain fill stretches, a band (a top bar) stretches
// sideways only.
class ScreenFill : public Component {
  public:
    enum class Mode { Mirror, Stretch, Sideways };
    Mode mode = Mode::Mirror;
};
// The rect as laid out, before a ScreenFill grows it.
CanvasRect LayoutRectOf(const Transform* t);

// Keeps a widget at the top or bottom edge of a tall window: it moves (with its subtree) by
// the margin above or below the column, so a phone's HUD sits at the screen's edges.
class EdgeAnchor : public Component {
  public:
    enum class Edge { Top, Bottom };
    Edge edge = Edge::Top;
    float applied = 0;  // how far it has been moved so far
};
// Moves every anchored widget, shown or hidden, by the change of margin since it last moved.
void ApplyEdgeAnchors(Scene& scene);

// Where a pointer is held down on the canvas, or nothing: set by a windowed backend each
// frame, from the press until the release or a slide too far to tap; never set headless,
// where taps are instantaneous. Purely for drawing the press.
void SetHeldPoint(std::optional<Vec2> p);
std::optional<Vec2> HeldPoint();

// True when every canvas group on the object and above it catches taps.
bool CatchesTaps(const GameObject* go);

// The front-most tap target (an active, tap-catching graphic) under the point, or none.
GameObject* HitTest(const Scene& scene, Vec2 canvasPoint);

// Hit tests remembered for the frame they were made in, for a caller that asks about many
// widgets between two frames and changes nothing meanwhile (the automation driver checks
// every tap it makes). Clear() after anything that may have changed what is on screen.
class HitTestCache {
  public:
    GameObject* At(const Scene& scene, Vec2 canvasPoint);
    void Clear() { hits_.clear(); }

  private:
    const Scene* scene_ = nullptr;
    int64_t frame_ = -1;
    std::vector<std::pair<Vec2, GameObject*>> hits_;
};

// Why a player could not tap the widget, or "" when a tap at its centre would reach it. Real
// input (the keys), the automation driver and the tests hold a tap to this one rule. With
// `hits`, the frame's hit tests are remembered.
std::string WhyNotTappable(GameObject* go, HitTestCache* hits = nullptr);

// What a tap at the point would reach, without tapping: the first button, toggle or slider
// on the hit object or above it, if it takes taps.
GameObject* TapTargetAt(const Scene& scene, Vec2 canvasPoint);
// What a tap at the point reaches (as TapTargetAt). Returns the object that handled it.
GameObject* TapAt(Scene& scene, Vec2 canvasPoint);

}  // namespace eng
