/*
 * Builds the parts from which panel templates are assembled. Widget creates and places a bare
 * object, ImageWidget and TextWidget put one component on it, and the buttons, backdrops, ribbons
 * and dialog windows are layered on those, so a change to a lower builder reaches everything above
 * it. The builders keep no state between calls apart from a constant table of caption rims.
 * RegisterTemplate is the link to the resource system: it stores a builder under a path, to be run
 * later.
 */
#include "content/ui_widgets.h"

#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "panels/mutiple_badge.h"
#include "panels/mutiples.h"
#include "panels/pop_in.h"

namespace content {

std::shared_ptr<eng::Sprite> SpriteAt(const std::string& path) {
    return eng::Resources::Load<eng::Sprite>(path);
}

eng::GameObject* Widget(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                        eng::Vec2 pos, eng::Vec2 size) {
    eng::GameObject* go = scene.CreateObject(name, parent);
    // Placement is local to the parent, so moving a window carries its widgets along.
    go->transform()->SetLocalPosition({pos.x, pos.y, 0});
    go->transform()->SetSize(size);
    return go;
}

eng::Image* ImageWidget(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                        eng::Vec2 pos, eng::Vec2 size, const std::string& sprite,
                        bool catchesTaps) {
    eng::GameObject* go = Widget(scene, parent, name, pos, size);
    auto* image = go->AddComponent<eng::Image>();
    // An empty name means an image without a picture and skips the resource lookup.
    image->sprite = sprite.empty() ? nullptr : SpriteAt(sprite);
    image->raycastTarget = catchesTaps;
    // This has to follow the sprite's assignment, since the size is taken from it. Both sides must
    // be exactly 0: {0, 100} is kept as given.
    if (size.x == 0 && size.y == 0) image->SetNativeSize();
    return image;
}

eng::Text* TextWidget(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                      eng::Vec2 pos, eng::Vec2 size, const std::string& text, int fontSize,
                      eng::Color color) {
    auto* label = Widget(scene, parent, name, pos, size)->AddComponent<eng::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->raycastTarget = false;
    return label;
}

namespace {
// A caption's rim, from the button's picture; a button whose picture changes keeps the
// house rim, which reads on any of them.
std::optional<eng::Color> CaptionRim(const std::string& sprite) {
    // Names are matched whole, folder included, so a renamed picture needs its row here renamed
    // too; otherwise its caption gets no rim of its own.
    static const std::pair<const char*, eng::Color> kRims[] = {
        {"Common/btn_green", kRimGreen},      {"Common/btn_video", kRimGreen},
        {"RewardPanel/btn_adget", kRimGreen}, {"RewardPanel/btn_get", kRimGreen},
        {"SigninPanel/btn_get", kRimGreen},   {"Common/btn_yellow", kRimOrange},
        {"RewardPanel/btn_open", kRimOrange}, {"Common/btn_red", kRimRed},
        {"Common/btn_blue", kRimBlue},
    };
    for (const auto& [name, rim] : kRims)
        if (sprite == name) return rim;
    return std::nullopt;
}
}  // namespace

eng::Button* ButtonWidget(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                          eng::Vec2 pos, eng::Vec2 size, const std::string& sprite,
                          const std::string& label, int fontSize, eng::Vec2 labelShift) {
    eng::Image* image = ImageWidget(scene, parent, name, pos, size, sprite, true);
    auto* button = image->gameObject()->AddComponent<eng::Button>();
    // The caption's box is read back from the image instead of using `size`, which may be {0, 0}
    // when the picture sets the size. The label takes no taps itself, so a press on the words
    // still lands on the button's image.
    if (!label.empty())
        TextWidget(scene, image->transform(), "label", labelShift, image->transform()->size(),
                   label, fontSize)
            ->outline = CaptionRim(sprite);
    return button;
}

void SliderChipLabels(eng::Scene& scene, eng::Transform* slider, const std::array<float, 5>& posX,
                      const std::array<float, 5>& mutiples) {
    // Each chip shows what MutipleAtRest gives for its slot, not mutiples[k] directly, so the
    // labels follow the payout rule if that changes.
    for (size_t k = 0; k < posX.size(); ++k)
        TextWidget(scene, slider, "chip" + std::to_string(k), {posX[k], 0}, {216, 104},
                   MutipleLabel(MutipleAtRest(mutiples, k)), 80);
}

void BadgeLabel(eng::Scene& scene, eng::Image* badge, eng::Transform* handle,
                const std::array<float, 5>& posX, const std::array<float, 5>& mutiples) {
    auto* look = badge->gameObject()->AddComponent<MutipleBadge>();
    look->badge = badge;
    // The text starts empty because it depends on where the handle is; the component gets the
    // handle, the slot positions and the multipliers to work it out.
    look->label = TextWidget(scene, badge->transform(), "label", {0, 4}, {190, 110}, "", 64);
    look->label->outline = kRimRed;
    look->handle = handle;
    look->posX = posX;
    look->mutiples = mutiples;
}

eng::GameObject* PanelRoot(eng::Scene& scene, eng::Transform* parent, const std::string& name,
                           eng::CanvasGroup** group) {
    eng::GameObject* root =
        Widget(scene, parent, name, {0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
    auto* g = root->AddComponent<eng::CanvasGroup>();
    // A caller with no use for the canvas group may pass null; the group is added to the root
    // either way.
    if (group) *group = g;
    return root;
}

void PopsIn(eng::Component* panel, float from) {
    panel->gameObject()->AddComponent<PopIn>()->from = from;
}

eng::Image* Backdrop(eng::Scene& scene, eng::Transform* parent, float alpha) {
    eng::Image* dim = ImageWidget(scene, parent, "backdrop", {0, 0},
                                  {eng::kCanvasWidth, eng::kCanvasHeight}, "Common/white", true);
    dim->color = eng::Color(0, 0, 0, alpha);
    dim->gameObject()->AddComponent<eng::ScreenFill>()->mode = eng::ScreenFill::Mode::Stretch;
    // The screen stays dimmed edge to edge while the panel over it pops in.
    dim->gameObject()->AddComponent<eng::DrawScale>()->ignoreParents = true;
    return dim;
}

void TitleRibbon(eng::Scene& scene, eng::Transform* window, float y, const std::string& title) {
    eng::Image* ribbon =
        ImageWidget(scene, window, "ribbon", {0, y}, {0, 0}, "Common/title_ribbon");
    TextWidget(scene, ribbon->transform(), "title", {0, 10}, {600, 120}, title, 56)->outline =
        kRimRed;
}

// The result is the window and not the panel's root, so widgets parented to it are placed from the
// window's centre. The window catches taps as well, which keeps them off whatever lies behind it.
eng::GameObject* DialogWindow(eng::Scene& scene, eng::Transform* parent, const std::string& title) {
    eng::Image* window =
        ImageWidget(scene, parent, "window", {0, 0}, {0, 0}, "Common/panel_small", true);
    TitleRibbon(scene, window->transform(), 300, title);
    return window->gameObject();
}

eng::Button* CloseButton(eng::Scene& scene, eng::Transform* parent, eng::Vec2 pos) {
    // Larger than the picture, for the thumb.
    return ButtonWidget(scene, parent, "btn_close", pos, {130, 130}, "Common/btn_close");
}

void RegisterTemplate(const std::string& path,
                      std::function<eng::GameObject*(eng::Scene&, eng::Transform*)> build) {
    // Registering builds nothing. The loader keeps its own copy of `build` and wraps it in a
    // Template when it is called, so whatever the builder captures must still be valid then.
    eng::Resources::Register(path, [build] { return std::make_shared<eng::Template>(build); });
}

}  // namespace content
