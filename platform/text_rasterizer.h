#pragma once
// Turns a line of UTF-8 text into an 8-bit coverage image at a pixel size.
#include <cstdint>
#include <string_view>
#include <vector>

namespace plat {

struct TextImage {
    int width = 0, height = 0;
    int ascent = 0;                 // pixels from the top to the baseline
    std::vector<uint8_t> coverage;  // width * height, rows from the top
};

class TextRasterizer {
  public:
    virtual ~TextRasterizer() = default;
    // One line (no line breaks). False when nothing could be drawn; the image is then empty.
    virtual bool Render(std::string_view utf8, int pixelSize, TextImage& out) = 0;
};

}  // namespace plat
