/*
 * Loads PNG files into RGBA pixels and writes them back through stb, whose implementation is
 * compiled here with PNG as its one decoder.
 */
#include "platform/pure/image_io.h"

#include <filesystem>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace plat {

bool LoadImageFile(const std::string& path, ImageRgba& out) {
    out = {};
    int w = 0, h = 0, n = 0;
    // The 4 asks stb for RGBA whatever the file holds; n receives the file's own channel count and
    // isn't needed.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool WritePng(const std::string& path, const ImageRgba& image) {
    // stb takes a bare pointer and trusts the size given, so a pixel buffer too short for it is
    // refused here.
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // The error_code form doesn't throw on failure; a folder that couldn't be made shows up as a
    // failed write below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                          image.width * 4) != 0;
}

}  // namespace plat
