#pragma once
// The window backend: SDL2 window with OpenGL ES, the scene drawn every frame, clicks and
// touches as taps on the letterboxed canvas, focus loss as a pause, sound through SDL2_mixer,
// and the simulated ad network's overlay drawn over everything.
#include <memory>
#include <string>
#include <vector>

#include "app/backend.h"
#include "platform/draw_list.h"
#include "platform/pure/math.h"

namespace plat {
class AdNetwork;
class AdNetworkSimulated;
class MixerSdl;
class RendererGl;
class TextTtfSdl;
class WindowSdl;
struct WindowEvent;
struct ImageRgba;
}  // namespace plat

namespace app {

struct BackendSdlOptions {
    int windowWidth = 540, windowHeight = 960;
    bool vsync = true;
    std::string fontFile;  // Latin text; empty: the game's bundled face (DejaVu Sans if it is gone)
    std::string cjkFontFile;  // glyphs the first font lacks; empty: a system CJK font
    std::string iconFile;     // the window's icon (PNG)
    // Every frame lasts exactly 1/60 s and nothing waits for the clock (the driver), so a
    // driven window game runs as the headless one does.
    bool fixedFrames = false;
    // Auto: 4x where the driver gives it, except on a software rasteriser; then
    // PAWNROLL_MULTISAMPLE=on or off in the environment decides.
    enum class Multisample { Auto, On, Off };
    Multisample multisample = Multisample::Auto;
};

class BackendSdl final : public Backend {
  public:
    explicit BackendSdl(BackendSdlOptions options = {});
    ~BackendSdl() override;

    bool Init(std::string* error) override;
    plat::Mixer* GetMixer() override;
    void Attach(eng::Scene* scene) override;
    double BeginFrame() override;
    void Present() override;
    bool CloseRequested() const override { return closeRequested_; }
    void Raise() override;

    // Draws the last frame again and writes it as a PNG (window pixels). Without `error`
    // the reason for a failure goes to stderr.
    bool WriteScreenshot(const std::string& path, std::string* error = nullptr);
    // Draws the last frame (or `list`) again into `out` (window pixels, top row first).
    bool Capture(plat::ImageRgba& out, std::string* error = nullptr,
                 const plat::DrawList* list = nullptr);
    // Samples per pixel the window got: 4 where the driver multisamples, else 0 or 1.
    int Samples() const;
    // The GL driver's name for its renderer (GL_RENDERER).
    std::string Renderer() const;
    // What the last Present drew.
    const plat::DrawList& drawList() const { return list_; }
    plat::Vec2 WindowToCanvas(float x, float y) const;
    // A tap at a window point, as a click there would give.
    void InjectTap(float windowX, float windowY);
    bool Offscreen() const;

  private:
    void Handle(const plat::WindowEvent& e);
    // Tells the engine what the window shows beyond the column, and moves edge widgets.
    void FitScreen();
    // Tells the engine where a press is held down, for the button under it to draw pressed.
    void ShowHeldPress();
    double AnimationSeconds() const;

    BackendSdlOptions options_;
    std::unique_ptr<plat::WindowSdl> window_;
    std::unique_ptr<plat::TextTtfSdl> text_;
    std::unique_ptr<plat::RendererGl> renderer_;
    std::unique_ptr<plat::MixerSdl> mixer_;
    eng::Scene* scene_ = nullptr;
    plat::AdNetwork* ads_ = nullptr;
    plat::AdNetworkSimulated* simulatedAds_ = nullptr;  // takes taps on its overlay
    plat::DrawList list_;
    std::vector<plat::WindowEvent> events_;
    double lastFrame_ = -1;
    double lastDrawn_ = -1;
    double started_ = 0;
    bool closeRequested_ = false;
    bool paused_ = false;  // the last pause or resume the scene was told of
};

}  // namespace app
