#include "app/backend_sdl.h"

#ifdef PAWNROLL_HAS_DESKTOP

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/ad_overlay_look.h"
#include "app/keys.h"
#include "content/art_catalog.h"
#include "content/content.h"
#include "engine/render_list.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "platform/desktop/sdl/mixer_sdl.h"
#include "platform/desktop/sdl/renderer_gl.h"
#include "platform/desktop/sdl/text_ttf_sdl.h"
#include "platform/desktop/sdl/window_sdl.h"
#include "platform/doubles/ad_network_simulated.h"
#include "platform/doubles/session_services.h"
#include "platform/main_loop.h"
#include "platform/page_events.h"
#include "platform/pure/image_io.h"
#include "platform/pure/letterbox.h"

namespace app {

namespace {
// A stalled window must not jump the game forward.
constexpr double kMaxFrameSeconds = 1.0 / 3.0;
constexpr double kDrivenDrawSeconds = 0.1;

// The options' choice, or under Auto the environment's.
plat::WindowOptions::Multisample ChooseMultisample(BackendSdlOptions::Multisample asked) {
    using MS = plat::WindowOptions::Multisample;
    if (asked == BackendSdlOptions::Multisample::On) return MS::On;
    if (asked == BackendSdlOptions::Multisample::Off) return MS::Off;
    const char* env = std::getenv("PAWNROLL_MULTISAMPLE");
    const std::string value = env ? env : "";
    if (value == "on" || value == "1") return MS::On;
    if (value == "off" || value == "0") return MS::Off;
    if (!value.empty() && value != "auto")
        std::fprintf(stderr, "pawnroll: PAWNROLL_MULTISAMPLE=%s is not on, off or auto; auto\n",
                     value.c_str());
    return MS::Auto;
}
}  // namespace

BackendSdl::BackendSdl(BackendSdlOptions options) : options_(std::move(options)) {}

BackendSdl::~BackendSdl() {
    plat::OnPageHidden(nullptr);
    plat::OnPageBack(nullptr);
    plat::OnPageRecord(nullptr);
    renderer_.reset();  // GL objects go while the context still exists
    text_.reset();
    window_.reset();
    mixer_.reset();
}

bool BackendSdl::Init(std::string* error) {
    window_ = std::make_unique<plat::WindowSdl>();
    plat::WindowOptions wo;
    wo.width = options_.windowWidth;
    wo.height = options_.windowHeight;
    wo.vsync = options_.vsync && !options_.fixedFrames;
    wo.iconFile = options_.iconFile;
    wo.multisample = ChooseMultisample(options_.multisample);
    if (!window_->Open(wo, error)) return false;
    // SDL falls back to a window nobody sees when the display cannot be opened (a stale
    // DISPLAY); only a run that asked for that driver wants it.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (window_->Offscreen() && !(asked && *asked)) {
        if (error)
            *error =
                "no display: SDL fell back to a video driver without a screen (set "
                "SDL_VIDEODRIVER=offscreen to run so on purpose)";
        window_.reset();
        return false;
    }
    const std::string font =
        options_.fontFile.empty() ? content::FontFile(content::ResourceDir()) : options_.fontFile;
    text_ = std::make_unique<plat::TextTtfSdl>(font, options_.cjkFontFile);
    renderer_ = std::make_unique<plat::RendererGl>();
    if (!renderer_->Init(plat::WindowSdl::Loader(), window_->IsEs(),
                         text_->Ok() ? text_.get() : nullptr, error))
        return false;
    mixer_ = std::make_unique<plat::MixerSdl>();
    started_ = plat::WindowSdl::Now();
    return true;
}

plat::Mixer* BackendSdl::GetMixer() {
    return mixer_.get();
}

void BackendSdl::Attach(eng::Scene* scene) {
    scene_ = scene;
    ads_ = scene ? scene->services().ads : nullptr;
    simulatedAds_ = dynamic_cast<plat::AdNetworkSimulated*>(ads_);
    // A recorded session's network wraps the one that draws and takes the taps.
    if (auto* tape = dynamic_cast<plat::AdNetworkTape*>(ads_))
        simulatedAds_ = dynamic_cast<plat::AdNetworkSimulated*>(tape->Inner());
    // The page's pause takes the input path like the window's, so a recording keeps it; a
    // hidden page may get no frame before it ends, so the frame that pauses (and saves) runs
    // now.
    plat::OnPageHidden([this](bool hidden) {
        if (!scene_ || hidden == paused_) return;
        using K = plat::WindowEvent::Kind;
        Handle({hidden ? K::Pause : K::Resume, 0, 0});
        if (hidden && stepNow) stepNow();
    });
    plat::OnPageBack([this] { Handle({plat::WindowEvent::Kind::Back, 0, 0}); });
    plat::OnPageRecord([this] { Handle({plat::WindowEvent::Kind::Record, 0, 0}); });
}

void BackendSdl::Raise() {
    if (window_) window_->Raise();
}

bool BackendSdl::Offscreen() const {
    return window_ && window_->Offscreen();
}

plat::Vec2 BackendSdl::WindowToCanvas(float x, float y) const {
    if (!window_) return {};
    return plat::Letterbox::Fit(window_->width(), window_->height(), eng::kCanvasWidth,
                                eng::kCanvasHeight)
        .WindowToCanvas(x, y);
}

void BackendSdl::InjectTap(float windowX, float windowY) {
    Handle({plat::WindowEvent::Kind::Tap, windowX, windowY});
}

void BackendSdl::Handle(const plat::WindowEvent& e) {
    using K = plat::WindowEvent::Kind;
    eng::Scene* scene = scene_;
    switch (e.kind) {
        case K::Close:
            closeRequested_ = true;
            break;
        case K::Record:
            if (recordKey) recordKey();
            break;
        case K::Pause:
        case K::Resume:
            if (scene && (e.kind == K::Pause) != paused_) {
                bool paused = paused_ = e.kind == K::Pause;
                Send(scene, InputEvent::Pause(paused));
            }
            break;
        case K::Tap: {
            if (!scene) break;
            plat::Vec2 p = WindowToCanvas(e.x, e.y);
            // While an ad is up it takes every tap; the game underneath sees none.
            if (plat::AdNetworkSimulated* ads = simulatedAds_; ads && ads->Overlay()) {
                if (plat::AdOverlayLayout::InClose(p))
                    scene->Post([ads] { ads->TapClose(); });
                else if (plat::AdOverlayLayout::InAdButton(p))
                    scene->Post([ads] { ads->TapAd(); });
                break;
            }
            Send(scene, InputEvent::Tap(p));
            break;
        }
        case K::Back:
        case K::Confirm: {
            if (!scene) break;
            // An ad on screen keeps the keys: back closes it once its close button is up.
            if (plat::AdNetworkSimulated* ads = simulatedAds_; ads && ads->Overlay()) {
                if (e.kind == K::Back) scene->Post([ads] { ads->TapClose(); });
                break;
            }
            Send(scene, InputEvent::Press(e.kind == K::Back ? Key::Back : Key::Confirm));
            break;
        }
    }
}

void BackendSdl::ShowHeldPress() {
    float x = 0, y = 0;
    // An ad on screen takes every press; nothing of the game under it is drawn pressed.
    const bool ad = simulatedAds_ && simulatedAds_->Overlay();
    if (window_ && !ad && window_->Held(x, y))
        eng::SetHeldPoint(WindowToCanvas(x, y));
    else
        eng::SetHeldPoint(std::nullopt);
}

void BackendSdl::FitScreen() {
    if (!window_ || !scene_) return;
    const float w = static_cast<float>(window_->width()), h = static_cast<float>(window_->height());
    const plat::Letterbox lb = plat::Letterbox::Fit(window_->width(), window_->height(),
                                                    eng::kCanvasWidth, eng::kCanvasHeight);
    if (lb.scale <= 0) return;
    eng::SetScreenMargins(
        {(w / lb.scale - eng::kCanvasWidth) / 2, (h / lb.scale - eng::kCanvasHeight) / 2});
    eng::ApplyEdgeAnchors(*scene_);
}

double BackendSdl::BeginFrame() {
    if (!window_) return 0;
    FitScreen();
    if (options_.fixedFrames) {
        events_.clear();
        window_->Poll(events_);
        for (const plat::WindowEvent& e : events_)
            Handle(e);
        ShowHeldPress();
        return 1.0 / 60.0;
    }
    int fps = eng::Time::targetFrameRate();
    double now = plat::WindowSdl::Now();
    if (lastFrame_ >= 0 && fps > 0 && !plat::DisplayPacesLoop()) {
        // The limiter: vsync usually does this already.
        double wait = lastFrame_ + 1.0 / fps - now;
        if (wait > 0.001) {
            plat::WindowSdl::Sleep(wait);
            now = plat::WindowSdl::Now();
        }
    }
    double dt = lastFrame_ < 0 ? 1.0 / (fps > 0 ? fps : 60) : now - lastFrame_;
    lastFrame_ = now;
    events_.clear();
    window_->Poll(events_);
    for (const plat::WindowEvent& e : events_)
        Handle(e);
    ShowHeldPress();
    return std::clamp(dt, 0.0, kMaxFrameSeconds);
}

void BackendSdl::Present() {
    if (!window_ || !renderer_) return;
    // Panels made during the frame take their edges before they are first drawn.
    FitScreen();
    if (scene_) eng::BuildRenderList(*scene_, list_);
    list_.ad.reset();
    if (ads_ && ads_->Overlay()) {
        const plat::AdOverlay& o = *ads_->Overlay();
        list_.ad = plat::AdOverlayDraw{o.kind == plat::AdKind::Rewarded, o.placement, o.secondsLeft,
                                       o.canClose};
        AppendAdOverlay(o, AnimationSeconds(), list_);
    }
    if (options_.fixedFrames) {
        // A driven game runs faster than real time: the window shows it about ten times a
        // second, and a screenshot draws its frame afresh.
        double now = plat::WindowSdl::Now();
        if (lastDrawn_ >= 0 && now - lastDrawn_ < kDrivenDrawSeconds) return;
        lastDrawn_ = now;
    }
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    renderer_->Draw(list_, w, h, AnimationSeconds());
    // Without a screen nothing else waits for the frame to finish.
    if (window_->Offscreen()) renderer_->Finish();
    window_->Swap();
}

double BackendSdl::AnimationSeconds() const {
    // A driven game's pictures depend on its frames only.
    if (options_.fixedFrames) return eng::Time::realtimeSinceStartup();
    return plat::WindowSdl::Now() - started_;
}

bool BackendSdl::Capture(plat::ImageRgba& out, std::string* error, const plat::DrawList* list) {
    if (!window_ || !renderer_) {
        if (error) *error = "no window to take a screenshot of";
        return false;
    }
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    renderer_->Draw(list ? *list : list_, w, h, AnimationSeconds());
    if (renderer_->ReadPixels(w, h, out)) return true;
    if (error) *error = "cannot read the window's pixels";
    return false;
}

std::string BackendSdl::Renderer() const {
    return window_ ? window_->Renderer() : std::string();
}

int BackendSdl::Samples() const {
    return window_ ? window_->Samples() : 0;
}

bool BackendSdl::WriteScreenshot(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        else
            std::fprintf(stderr, "pawnroll: %s\n", why.c_str());
        return false;
    };
    plat::ImageRgba img;
    std::string why;
    if (!Capture(img, &why)) return fail(why);
    if (!plat::WritePng(path, img)) return fail("cannot write the screenshot " + path);
    return true;
}

}  // namespace app

#endif  // PAWNROLL_HAS_DESKTOP
