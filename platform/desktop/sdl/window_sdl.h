#pragma once
// The desktop window: an OpenGL ES 3.0 context (desktop GL 3.3 core when ES is not offered),
// input turned into neutral events, and the frame clock.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/sdl/renderer_gl.h"

struct SDL_Window;

namespace plat {

struct WindowEvent {
    // Back: Esc or the Android back action; Confirm: space or Enter.
    enum class Kind { Tap, Close, Pause, Resume, Back, Confirm, Record };
    Kind kind = Kind::Tap;
    float x = 0, y = 0;  // window pixels from the top left (Tap)
};

struct WindowOptions {
    int width = 540, height = 960;
    std::string title = "Pawnroll";
    bool vsync = true;
    std::string iconFile;  // PNG; empty or unreadable: the system's default icon
    int minWidth = 270, minHeight = 480;
    // Auto: 4x on a GPU, none on a software rasteriser, which pays for it in CPU time and
    // memory. On: ask for 4x anywhere. Either way a driver that refuses 4x still gets a window.
    enum class Multisample { Auto, On, Off };
    Multisample multisample = Multisample::Auto;
};

class WindowSdl {
  public:
    WindowSdl() = default;
    ~WindowSdl();
    WindowSdl(const WindowSdl&) = delete;
    WindowSdl& operator=(const WindowSdl&) = delete;

    bool Open(const WindowOptions& options, std::string* error);
    // Pumps the event queue; appends what happened since the last call.
    void Poll(std::vector<WindowEvent>& out);
    void Swap();
    void SetIcon(const std::string& file);
    void Raise();

    // True while a press is held that would tap if lifted now (not slid past the tap's
    // slop); x, y receive where it went down, which is where its tap lands.
    bool Held(float& x, float& y) const;

    int width() const;  // window size (input coordinates)
    int height() const;
    void DrawableSize(int& w, int& h) const;  // pixels of the GL surface
    bool IsEs() const { return es_; }
    bool VsyncOn() const { return vsync_; }
    // Samples per pixel of the surface: 0 (or 1) when multisampling was refused.
    int Samples() const { return samples_; }
    // GL_RENDERER of the context, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& Renderer() const { return renderer_; }
    // Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
    static bool SoftwareRasteriser(const std::string& renderer);
    // No screen behind the window: SDL_VIDEODRIVER=offscreen (or dummy).
    bool Offscreen() const { return offscreen_; }
    static GlProcLoader Loader();
    // Seconds on a steady clock, and a sleep.
    static double Now();
    static void Sleep(double seconds);

  private:
    // Window and context with `samples` (falling back to none, then to desktop GL).
    bool Create(const WindowOptions& options, int samples, bool hidden);
    void Destroy();

    SDL_Window* window_ = nullptr;
    std::string renderer_;
    void* context_ = nullptr;
    bool es_ = true;
    bool vsync_ = false;
    int samples_ = 0;
    bool offscreen_ = false;
    bool paused_ = false;
    bool sdlInit_ = false;
    // Press position of the mouse or finger, for a tap on release.
    bool pressed_ = false;
    float pressX_ = 0, pressY_ = 0;
    float pointerX_ = 0, pointerY_ = 0;  // where the held press is now
    int fingersDown_ = 0;
    long long pressFinger_ = -1;  // the finger of the press; a second finger ends the tap
};

}  // namespace plat
