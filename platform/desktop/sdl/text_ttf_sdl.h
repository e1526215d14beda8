#pragma once
// Text from TrueType fonts: a main face for Latin text and a fallback face for the glyphs it
// lacks (Chinese), both found through settings or the usual system paths.
#include <memory>
#include <string>
#include <vector>

#include "platform/text_rasterizer.h"

namespace plat {

class TextTtfSdl final : public TextRasterizer {
  public:
    // Empty paths mean the system defaults. Fails softly: Ok() tells whether a face opened.
    TextTtfSdl(const std::string& mainFont, const std::string& fallbackFont);
    ~TextTtfSdl() override;
    TextTtfSdl(const TextTtfSdl&) = delete;
    TextTtfSdl& operator=(const TextTtfSdl&) = delete;

    bool Ok() const { return !faces_.empty(); }
    bool HasFallback() const { return faces_.size() > 1; }
    bool Render(std::string_view utf8, int pixelSize, TextImage& out) override;

    static const std::vector<std::string>& DefaultMainFonts();
    static const std::vector<std::string>& DefaultFallbackFonts();

  private:
    struct Face;
    std::vector<std::unique_ptr<Face>> faces_;
    bool ttfInit_ = false;
};

}  // namespace plat
