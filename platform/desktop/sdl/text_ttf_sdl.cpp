/*
 * Turns one line of UTF-8 text into a single coverage bitmap, using SDL_ttf and up to two font
 * faces. The constructor starts the library and opens the faces in order of preference. Render
 * then cuts the text into runs that share a face, draws each run on its own surface, and copies
 * the alpha of those surfaces side by side onto a common baseline. The faces are shared state:
 * each remembers its current pixel size, which Render changes as needed. They must be closed
 * before the library shuts down, and the destructor sees to that.
 */
#include "platform/desktop/sdl/text_ttf_sdl.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace plat {

// Owns one open font and closes it on destruction. The size is stored only when SDL_ttf accepts
// it, so a failed change is tried again on the next call.
struct TextTtfSdl::Face {
    TTF_Font* font = nullptr;
    int size = 0;
    ~Face() {
        if (font) TTF_CloseFont(font);
    }
    void SetSize(int px) {
        if (px != size && TTF_SetFontSize(font, px) == 0) size = px;
    }
};

namespace {
constexpr int kOpenSize = 32;

// Next code point of UTF-8 text; malformed bytes read as U+FFFD, one byte at a time.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(len);
    return cp;
}

bool OnlySpaces(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}
}  // namespace

const std::vector<std::string>& TextTtfSdl::DefaultMainFonts() {
    static const std::vector<std::string> fonts{
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    return fonts;
}

const std::vector<std::string>& TextTtfSdl::DefaultFallbackFonts() {
    static const std::vector<std::string> fonts{
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
    return fonts;
}

TextTtfSdl::TextTtfSdl(const std::string& mainFont, const std::string& fallbackFont) {
    // ttfInit_ is set only when this object started the library, so the destructor leaves a
    // library started elsewhere running.
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            std::fprintf(stderr, "text: the font library did not start: %s\n", TTF_GetError());
            return;
        }
        ttfInit_ = true;
    }
    // Opens the first path that exists and loads: the wanted one, then the defaults. Index 0 takes
    // the first face of a .ttc collection. The error code overload keeps a failed lookup from
    // throwing.
    auto open = [this](const std::string& wanted, const std::vector<std::string>& defaults) {
        std::vector<std::string> tries;
        if (!wanted.empty()) tries.push_back(wanted);
        tries.insert(tries.end(), defaults.begin(), defaults.end());
        for (const std::string& path : tries) {
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) continue;
            if (TTF_Font* f = TTF_OpenFontIndex(path.c_str(), kOpenSize, 0)) {
                auto face = std::make_unique<Face>();
                face->font = f;
                face->size = kOpenSize;
                faces_.push_back(std::move(face));
                return true;
            }
        }
        std::fprintf(stderr, "text: no font found (tried %s%s)\n",
                     tries.empty() ? "nothing" : tries.front().c_str(),
                     tries.size() > 1 ? " and the system fonts" : "");
        return false;
    };
    // Order matters, because Render prefers the earlier face. If the main font fails, the fallback
    // becomes face 0 and serves alone.
    open(mainFont, DefaultMainFonts());
    open(fallbackFont, DefaultFallbackFonts());
}

TextTtfSdl::~TextTtfSdl() {
    // Members are destroyed after this body has run, so without the explicit clear the fonts would
    // be closed after TTF_Quit.
    faces_.clear();
    if (ttfInit_) TTF_Quit();
}

bool TextTtfSdl::Render(std::string_view utf8, int pixelSize, TextImage& out) {
    out = {};
    if (faces_.empty() || utf8.empty() || pixelSize <= 0) return false;
    pixelSize = std::min(pixelSize, 512);
    // Split into pieces by the first face that has each glyph.
    struct Piece {
        size_t face;
        std::string text;
    };
    std::vector<Piece> pieces;
    for (size_t i = 0; i < utf8.size();) {
        size_t start = i;
        uint32_t cp = NextCodePoint(utf8, i);
        // Face 0 also takes the characters that no face provides.
        size_t face = 0;
        for (size_t f = 0; f < faces_.size(); ++f)
            if (TTF_GlyphIsProvided32(faces_[f]->font, cp)) {
                face = f;
                break;
            }
        // A space joins the run before it, so two Chinese words with a space between them stay one
        // piece instead of three.
        if (cp == ' ' && !pieces.empty()) face = pieces.back().face;
        if (pieces.empty() || pieces.back().face != face) pieces.push_back({face, {}});
        pieces.back().text.append(utf8.substr(start, i - start));
    }
    struct Drawn {
        SDL_Surface* surface = nullptr;
        int width = 0, ascent = 0, height = 0;
    };
    std::vector<Drawn> drawn;
    int ascent = 0, descent = 0, width = 0;
    for (const Piece& p : pieces) {
        Face& f = *faces_[p.face];
        // Must come before the metrics are read, since ascent and height depend on the size.
        f.SetSize(pixelSize);
        Drawn d;
        d.ascent = TTF_FontAscent(f.font);
        d.height = TTF_FontHeight(f.font);
        // A run of blanks has nothing to draw, so it is measured and adds width without a surface.
        if (OnlySpaces(p.text)) {
            int w = 0, h = 0;
            TTF_SizeUTF8(f.font, p.text.c_str(), &w, &h);
            d.width = w;
        } else {
            d.surface =
                TTF_RenderUTF8_Blended(f.font, p.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!d.surface) continue;
            d.width = d.surface->w;
            d.height = d.surface->h;
        }
        // Ascent and descent are maximised separately so that all runs share a baseline. With
        // ascents 30 and 28 and heights 38 and 40, the descents are 8 and 12, the bitmap is 42
        // high, and the second run starts at row 2.
        ascent = std::max(ascent, d.ascent);
        descent = std::max(descent, d.height - d.ascent);
        width += d.width;
        drawn.push_back(d);
    }
    if (width <= 0 || ascent + descent <= 0) {
        for (Drawn& d : drawn)
            if (d.surface) SDL_FreeSurface(d.surface);
        return false;
    }
    out.width = width;
    out.height = ascent + descent;
    out.ascent = ascent;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    int x = 0;
    for (Drawn& d : drawn) {
        if (SDL_Surface* s = d.surface) {
            // In ARGB8888 the alpha is the top byte of each pixel, which is why the shift by 24
            // below yields the coverage.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (rgba) {
                SDL_LockSurface(rgba);
                int top = ascent - d.ascent;
                for (int row = 0; row < rgba->h; ++row) {
                    int oy = top + row;
                    if (oy < 0 || oy >= out.height) continue;
                    // Rows are stepped by pitch in bytes, as a surface may pad its rows beyond
                    // width times 4.
                    auto* src = reinterpret_cast<const uint32_t*>(
                        static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(row) * rgba->pitch);
                    uint8_t* dst = &out.coverage[static_cast<size_t>(oy) * out.width];
                    for (int col = 0; col < rgba->w && x + col < out.width; ++col)
                        dst[x + col] = static_cast<uint8_t>(src[col] >> 24);
                }
                SDL_UnlockSurface(rgba);
                SDL_FreeSurface(rgba);
            }
            SDL_FreeSurface(s);
        }
        // Advances even when the conversion failed, so later runs keep their place.
        x += d.width;
    }
    return true;
}

}  // namespace plat
