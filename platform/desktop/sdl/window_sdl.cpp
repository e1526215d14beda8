/*
 * Owns the SDL window and its OpenGL context, and turns SDL's raw input into a small set of window
 * events. Open starts the video subsystem, creates the context through Create, and may do so twice
 * to decide on multisampling. After that the caller polls for events, draws, and swaps. Poll keeps
 * the press and pause state between calls, and Held reads that press state to tell whether a press
 * still counts as a possible tap.
 */
#include "platform/desktop/sdl/window_sdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/pure/image_io.h"

namespace plat {

namespace {
// A press that moved farther than this before release is a drag, not a tap.
constexpr float kTapSlop = 40;

void* LoadProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}
}  // namespace

GlProcLoader WindowSdl::Loader() {
    return &LoadProc;
}

// Seconds from an arbitrary starting point, so only differences between two calls mean anything.
// The counter's frequency is fixed while the system runs, so it is read once.
double WindowSdl::Now() {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

void WindowSdl::Sleep(double seconds) {
    // The cast drops the fraction of a millisecond: 0.0169 s waits 16 ms, and anything under 1 ms
    // becomes a delay of 0.
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000));
}

WindowSdl::~WindowSdl() {
    // The context and window must go before the video subsystem they belong to.
    Destroy();
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowSdl::SoftwareRasteriser(const std::string& renderer) {
    std::string lower(renderer);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

// The context is deleted before its window. Clearing both pointers makes a second call harmless,
// which matters because Open may call this and the destructor does so again.
void WindowSdl::Destroy() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    renderer_.clear();
}

// Expects no window to be open, as window_ and context_ are overwritten. On success both are set;
// on failure both are null.
bool WindowSdl::Create(const WindowOptions& options, int samples, bool hidden) {
    auto tryContext = [&](bool es, int want) {
        // SDL reads these attributes when it creates the window and context, so they are set
        // first. The reset keeps values from the previous attempt out of this one.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, want > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, want);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (hidden) flags |= SDL_WINDOW_HIDDEN;
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (!window_) return false;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
        es_ = es;
        // The driver may grant a different sample count than was asked for, so the real one is
        // read back.
        int got = 0;
        if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got) != 0) got = 0;
        samples_ = got;
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
        // A std::string must not be built from a null pointer, so a missing name becomes empty,
        // which SoftwareRasteriser reports as false.
        renderer_ = name ? reinterpret_cast<const char*>(name) : "";
        return true;
    };
    // Stops at the first success. With 4 samples the order is ES with 4, ES with none, core with
    // 4, core with none; with 0 samples the repeats are skipped and two attempts remain.
    return tryContext(true, samples) || (samples && tryContext(true, 0)) ||
           tryContext(false, samples) || (samples && tryContext(false, 0));
}

bool WindowSdl::Open(const WindowOptions& options, std::string* error) {
    // Stops SDL from inventing mouse events for touches and touches for the mouse; otherwise one
    // touch could be handled as two presses.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    // Set before anything else can fail, so the destructor releases the subsystem even if Open
    // returns false later.
    sdlInit_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    using MS = WindowOptions::Multisample;
    // Under Auto the first window is a hidden one without multisampling, so a software
    // rasteriser never allocates the 4x surface; on a GPU it is made again with 4x.
#ifdef __EMSCRIPTEN__
    // A page's canvas keeps its first context's attributes, and the browser hides its renderer.
    const bool probe = false;
    // Auto counts as On here, since there is no probe to settle it.
    const int samples = options.multisample == MS::Off ? 0 : 4;
#else
    const bool probe = options.multisample == MS::Auto;
    const int samples = options.multisample == MS::On ? 4 : 0;
#endif
    if (!Create(options, samples, probe)) {
        if (error) *error = std::string("no OpenGL ES 3.0 or GL 3.3 context: ") + SDL_GetError();
        return false;
    }
    // The probe already has no multisampling, so it is kept and simply shown.
    if (probe && SoftwareRasteriser(renderer_)) {
        SDL_ShowWindow(window_);
    } else if (probe) {
        // The sample count is fixed when a window and context are created, so going from 0 to 4
        // needs new ones. Create also fills renderer_ again, which Destroy cleared.
        Destroy();
        if (!Create(options, 4, false)) {
            if (error)
                *error = std::string("no OpenGL ES 3.0 or GL 3.3 context: ") + SDL_GetError();
            return false;
        }
    }
    // The swap interval set below applies to the context that is current.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // Smaller than this the HUD's text stops being readable.
    SDL_SetWindowMinimumSize(window_, options.minWidth, options.minHeight);
    SetIcon(options.iconFile);
    // True only if vsync was requested, the driver shows a real display, and the interval was
    // accepted. In the other cases the interval is set to 0 explicitly, so swaps don't wait.
    vsync_ = options.vsync && !offscreen_ && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    return true;
}

void WindowSdl::Raise() {
    if (!window_) return;
    SDL_RestoreWindow(window_);  // a minimised window is brought back first
    SDL_RaiseWindow(window_);
}

void WindowSdl::SetIcon(const std::string& file) {
    ImageRgba icon;
    if (!window_ || file.empty() || !LoadImageFile(file, icon)) return;
    // The surface borrows the pixels of icon instead of copying them, so icon must outlive it. SDL
    // keeps its own copy of the window icon, so both can go at the end of this function.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

// Empties SDL's queue and appends to out without clearing it. Positions are in window units, not
// drawable pixels.
void WindowSdl::Poll(std::vector<WindowEvent>& out) {
    auto press = [&](float x, float y) {
        pressed_ = true;
        pressX_ = pointerX_ = x;
        pressY_ = pointerY_ = y;
    };
    auto move = [&](float x, float y) {
        pointerX_ = x;
        pointerY_ = y;
    };
    // The tap is reported where the press began, not where it ended. From (100, 100) to (124, 132)
    // is exactly 40 units and still a tap; (125, 132) is about 40.6 and gives none. Without a live
    // press nothing happens, which is how a cancelled touch stays silent.
    auto release = [&](float x, float y) {
        if (!pressed_) return;
        pressed_ = false;
        if (std::hypot(x - pressX_, y - pressY_) <= kTapSlop)
            out.push_back({WindowEvent::Kind::Tap, pressX_, pressY_});
    };
    // Reports changes only. Minimising a window can bring both a minimise and a focus loss, and
    // these become one Pause.
    auto pause = [&](bool p) {
        if (p == paused_) return;
        paused_ = p;
        out.push_back({p ? WindowEvent::Kind::Pause : WindowEvent::Kind::Resume, 0, 0});
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.push_back({WindowEvent::Kind::Close, 0, 0});
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    press(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    release(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    move(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_FINGERMOTION:
                // Other fingers must not move the pointer of the one that pressed. Touch positions
                // run from 0 to 1, so 0.5 in a window 800 wide becomes 400.
                if (e.tfinger.fingerId == pressFinger_)
                    move(e.tfinger.x * static_cast<float>(width()),
                         e.tfinger.y * static_cast<float>(height()));
                break;
            case SDL_FINGERDOWN:
                // One finger taps; a pinch or a second thumb is no tap at all.
                if (++fingersDown_ == 1) {
                    pressFinger_ = e.tfinger.fingerId;
                    press(e.tfinger.x * static_cast<float>(width()),
                          e.tfinger.y * static_cast<float>(height()));
                } else {
                    pressed_ = false;
                }
                break;
            case SDL_FINGERUP:
                // Held at 0 so that a stray finger-up can't make the count negative, which would
                // keep the next touch from counting as the first.
                fingersDown_ = std::max(0, fingersDown_ - 1);
                if (e.tfinger.fingerId == pressFinger_)
                    release(e.tfinger.x * static_cast<float>(width()),
                            e.tfinger.y * static_cast<float>(height()));
                break;
            case SDL_KEYDOWN:
                // A key held down repeats its event; only the first one counts.
                if (e.key.repeat) break;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK:
                        out.push_back({WindowEvent::Kind::Back, 0, 0});
                        break;
                    case SDLK_F9:
                        out.push_back({WindowEvent::Kind::Record, 0, 0});
                        break;
                    case SDLK_SPACE:
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        out.push_back({WindowEvent::Kind::Confirm, 0, 0});
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                pause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                pause(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        pause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        pause(false);
                        break;
                    // SDL also sends SDL_QUIT when the last window is closed, so the caller may
                    // get Close twice for one click.
                    case SDL_WINDOWEVENT_CLOSE:
                        out.push_back({WindowEvent::Kind::Close, 0, 0});
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

// True while a press is down and the pointer is within the tap distance of its start; gives the
// starting point. The check uses the latest position, so moving away and back makes it true again.
// When false, x and y are left untouched.
bool WindowSdl::Held(float& x, float& y) const {
    if (!pressed_ || std::hypot(pointerX_ - pressX_, pointerY_ - pressY_) > kTapSlop) return false;
    x = pressX_;
    y = pressY_;
    return true;
}

void WindowSdl::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// In window units, the same as mouse positions, and 0 without a window. Touch positions are scaled
// by this and height().
int WindowSdl::width() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int WindowSdl::height() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// In pixels, which on a high-DPI display can exceed width() and height(). Both are 0 without a
// window.
void WindowSdl::DrawableSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

}  // namespace plat
