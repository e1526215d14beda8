#pragma once
// PNG files in and out, as 8-bit RGBA rows from the top.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct ImageRgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    bool empty() const { return width <= 0 || height <= 0; }
};

// False (and an empty image) when the file is missing or not an image.
bool LoadImageFile(const std::string& path, ImageRgba& out);
// Creates missing parent folders. False when the file cannot be written.
bool WritePng(const std::string& path, const ImageRgba& image);

}  // namespace plat
