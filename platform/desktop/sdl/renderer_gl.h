#pragma once
// Draws a DrawList with OpenGL ES 3.0 (or desktop GL 3.3 core, the same calls). Every GL
// function comes through the loader the window gives, so nothing links against a GL library.
// Textures are read from PNG files on first use and kept, with mipmaps made on the CPU.
#include <memory>
#include <string>

#include "platform/draw_list.h"
#include "platform/pure/image_io.h"
#include "platform/pure/letterbox.h"

namespace plat {

class TextRasterizer;

using GlProcLoader = void* (*)(const char* name);

class RendererGl {
  public:
    RendererGl();
    ~RendererGl();
    RendererGl(const RendererGl&) = delete;
    RendererGl& operator=(const RendererGl&) = delete;

    // Needs the context current. `es` picks the shader dialect. `text` may be null (no text).
    bool Init(GlProcLoader loader, bool es, TextRasterizer* text, std::string* error);
    // Draws the frame into a drawable of this many pixels; `seconds` animates the ad overlay.
    void Draw(const DrawList& list, int drawableWidth, int drawableHeight, double seconds);
    // The default framebuffer, top row first.
    bool ReadPixels(int width, int height, ImageRgba& out);
    void Finish();

    struct Stats {
        int drawCalls = 0;       // in the last frame
        int texturesLoaded = 0;  // image files read so far
        int missingFiles = 0;    // image files that could not be read
        size_t textEntries = 0;  // rendered text lines kept
    };
    const Stats& stats() const;
    const Letterbox& letterbox() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
