#pragma once
// Builders for the panel templates: widgets placed on the 1080 x 1920 canvas, each centred
// on its position relative to its parent's centre. A zero size takes the sprite's own size.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/game_object.h"
#include "engine/types.h"
#include "engine/ui.h"

namespace eng {
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace content {

// Dark text for the light dialog windows.
constexpr eng::Color kInk{0.32f, 0.18f, 0.08f, 1};
// Rims for light lettering: a deep shade of what the letters sit on.
constexpr eng::Color kRimGreen{0.09f, 0.38f, 0.16f, 0.9f};
constexpr eng::Color kRimOrange{0.55f, 0.27f, 0.03f, 0.9f};
constexpr eng::Color kRimRed{0.55f, 0.09f, 0.14f, 0.9f};
constexpr eng::Color kRimBlue{0.08f, 0.26f, 0.56f, 0.9f};
constexpr eng::Color kRimPurple{0.16f, 0.05f, 0.32f, 0.85f};
// Gold lettering: a warm brown, as on a coin's edge.
constexpr eng::Color kRimGold{0.45f, 0.2f, 0.02f, 0.95f};

// A sprite by resource path ("GamePanel/btn_roll"), or none.
std::shared_ptr<eng::Sprite> SpriteAt(const std::string& path);

eng::GameObject* Widget(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                        eng::Vec2 pos, eng::Vec2 size);
// Decoration lets taps through unless `catchesTaps`.
eng::Image* ImageWidget(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                        eng::Vec2 pos, eng::Vec2 size, const std::string& sprite,
                        bool catchesTaps = false);
// A label that lets taps through to what lies beneath.
eng::Text* TextWidget(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                      eng::Vec2 pos, eng::Vec2 size, const std::string& text, int fontSize,
                      eng::Color color = eng::Color::White());
// An image that catches taps, with a button and, when `label` is given, a caption, moved by
// `labelShift` from the centre (past an icon the picture carries).
eng::Button* ButtonWidget(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                          eng::Vec2 pos, eng::Vec2 size, const std::string& sprite,
                          const std::string& label = "", int fontSize = 60,
                          eng::Vec2 labelShift = {0, 0});
// The labels of a multiplier slider's five chips, one at each slot's x: each reads the
// multiplier that the handle's rest on that slot pays.
void SliderChipLabels(eng::Scene& scene, eng::Transform* slider, const std::array<float, 5>& posX,
                      const std::array<float, 5>& mutiples);
// The label of a slider's multiplier badge, which reads the chip under `handle` while the
// spin's picture shows.
void BadgeLabel(eng::Scene& scene, eng::Image* badge, eng::Transform* handle,
                const std::array<float, 5>& posX, const std::array<float, 5>& mutiples);
// A panel's root: canvas-sized, with the canvas group that shows and hides it.
eng::GameObject* PanelRoot(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                           eng::CanvasGroup** group);
// The panel pops in on each entry, from `from` of its size (drawn only: taps are unchanged).
void PopsIn(eng::Component* panel, float from = 0.7f);
// A full-screen dark backdrop that keeps taps from the panels beneath, which show dimly.
eng::Image* Backdrop(eng::Scene& scene, eng::Transform* parent, float alpha = 0.72f);
// A dialog's title on its ribbon, at `y` in the window.
void TitleRibbon(eng::Scene& scene, eng::Transform* window, float y, const std::string& title);
// A dialog window with its title, the usual frame of the small dialogs.
eng::GameObject* DialogWindow(eng::Scene& scene, eng::Transform* parent, const std::string& title);
// The round close button at a dialog's top right corner.
eng::Button* CloseButton(eng::Scene& scene, eng::Transform* parent, eng::Vec2 pos);

// A panel's root object carrying its script, which is given the root's canvas group.
template <class PanelT>
PanelT* NewPanel(eng::Scene& scene, eng::Transform* parent, const std::string& name) {
    eng::CanvasGroup* group = nullptr;
    auto* panel = PanelRoot(scene, parent, name, &group)->template AddComponent<PanelT>();
    panel->SetCanvasGroup(group);
    return panel;
}
// A small dialog: the backdrop, the window with its title and the close button. `window`
// receives the window, where the dialog's own widgets go.
template <class PanelT>
PanelT* NewDialog(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                  const std::string& title, eng::Transform** window) {
    auto* panel = NewPanel<PanelT>(scene, parent, name);
    Backdrop(scene, panel->transform());
    *window = DialogWindow(scene, panel->transform(), title)->transform();
    panel->SetCloseButton(CloseButton(scene, *window, {400, 260}));
    PopsIn(panel);
    return panel;
}

// Registers a template builder under its resource path.
void RegisterTemplate(const std::string& path,
                      std::function<eng::GameObject*(eng::Scene&, eng::Transform*)> build);

}  // namespace content
