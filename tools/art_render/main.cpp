// Renders the 2D art from its SVG sources into the resource folder, at the sizes the art
// catalogue names, with rsvg-convert and only the game's own fonts:
//   pawnroll_art_render SVG_DIR RES_DIR --rsvg PROGRAM --fonts DIR [--jobs N]
//   pawnroll_art_render --list        every picture's source file, its pixel size in the
//                                     game and the size its drawing is made at (viewBox)
// An SVG in SVG_DIR that the catalogue does not name is an error: a misspelt file would
// otherwise never show.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "content/art_catalog.h"

// POSIX leaves this declaration to the program. main hands it to posix_spawnp, so each renderer
// inherits this process's environment, including the FONTCONFIG_FILE set there.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// One picture to render. Both paths are relative and differ only in their extension; width and
// height already include the catalogue's scale, while the units are the sizes before it.
struct Picture {
    std::string source;                // path under the SVG folder, with ".svg"
    std::string output;                // path under the resource folder, with ".png"
    int width = 0, height = 0;         // pixels
    int unitsWide = 0, unitsHigh = 0;  // the drawing's own size (its viewBox)
};

// Rounds to the nearest pixel, halves away from zero, and never below 1: 5 units at scale 0.5 give
// 2.5 and so 3, while 1 unit at 0.25 rounds to 0 and is raised to 1.
int Pixels(int units, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(units) * scale)));
}

// Cuts the last four characters without looking at them, so the name has to end in a
// four-character extension: "a/b.png" becomes "a/b".
std::string WithoutPng(const std::string& rel) {
    return rel.substr(0, rel.size() - 4);
}

// Flattens the atlases, the single sprites, the textures and the app icon into one list. Its order
// is the order --list prints and the order the renderers are started in.
std::vector<Picture> Catalogue() {
    std::vector<Picture> out;
    auto add = [&out](const std::string& pngUnderRoot, int w, int h, float scale) {
        // The catalogue's file names start with the folder given; "" leaves a leading '/'.
        std::string rel = pngUnderRoot.substr(1);
        // For "/x/y.png" this stores "x/y.svg" and "x/y.png", then the scaled size and last the
        // unscaled one.
        out.push_back({WithoutPng(rel) + ".svg", rel, Pixels(w, scale), Pixels(h, scale), w, h});
    };
    for (const content::ArtAtlas& atlas : content::ArtAtlases())
        for (const content::ArtSprite& s : atlas.sprites)
            add(content::AtlasSpriteFile("", atlas.name, s.name), s.width, s.height, s.pixelScale);
    for (const content::ArtImage& img : content::ArtSprites())
        add(content::ImageFile("", img.path), img.width, img.height, img.pixelScale);
    for (const content::ArtImage& img : content::ArtTextures())
        add(content::ImageFile("", img.path), img.width, img.height, img.pixelScale);
    // Scale 1: the icon's pixel size equals its drawing size.
    add(content::IconFile(""), content::kIconSize, content::kIconSize, 1);
    return out;
}

// Width and height from a PNG's header; false for anything that is not a PNG.
bool PngSize(const fs::path& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[24] = {};
    // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
    // type, 4 each of width and height. A missing or shorter file fails here, with w and h left as
    // they were.
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    // PNG stores its numbers with the highest byte first: the bytes 00 00 04 38 read as 4 * 256 +
    // 56 = 1080.
    auto be = [&b](int at) {
        return static_cast<int>((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]);
    };
    w = be(16);
    h = be(20);
    return true;
}

// Lists a single font folder and includes no system configuration, so fontconfig finds no other
// fonts. The result is the stream's state after the writes: false when the file could not be
// opened.
bool WriteFontConfig(const fs::path& file, const fs::path& fonts, const fs::path& cache) {
    std::ofstream out(file, std::ios::trunc);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
        << "<fontconfig>\n  <dir>" << fonts.string() << "</dir>\n  <cachedir>" << cache.string()
        << "</cachedir>\n</fontconfig>\n";
    return static_cast<bool>(out);
}

// Exit code 2 marks a wrong command line; failures in the work itself return 1.
int Usage() {
    std::fprintf(
        stderr,
        "usage: pawnroll_art_render SVG_DIR RES_DIR --rsvg PROGRAM --fonts DIR [--jobs N]\n"
        "       pawnroll_art_render --list\n");
    return 2;
}

}  // namespace

// Works in stages: check that sources and catalogue match both ways, write the font configuration,
// run up to `jobs` renderers side by side, then read back the size of every output. Problems are
// counted within a stage, so one run reports them together before it returns 1.
int main(int argc, char** argv) {
    std::vector<Picture> pictures = Catalogue();
    // Tested before the check for two folders, which a lone --list would fail.
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Picture& p : pictures)
            std::printf("%s\t%dx%d px\tdrawn at %dx%d\n", p.source.c_str(), p.width, p.height,
                        p.unitsWide, p.unitsHigh);
        return 0;
    }
    if (argc < 3) return Usage();
    fs::path svgDir = argv[1], resDir = argv[2];
    std::string rsvg = "rsvg-convert", fonts;
    int jobs = 4;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        // Every option takes a value, so an argument with nothing after it is an error. This also
        // keeps the ++i below inside argv.
        if (i + 1 >= argc) return Usage();
        if (a == "--rsvg") {
            rsvg = argv[++i];
        } else if (a == "--fonts") {
            fonts = argv[++i];
        } else if (a == "--jobs") {
            // atoi gives 0 for text that is no number, which the clamp turns into 1 job; 200
            // becomes 64.
            jobs = std::clamp(std::atoi(argv[++i]), 1, 64);
        } else {
            return Usage();
        }
    }
    if (fonts.empty()) return Usage();

    int failures = 0;
    std::set<std::string> named;
    for (const Picture& p : pictures) {
        named.insert(p.source);
        if (!fs::is_regular_file(svgDir / p.source)) {
            std::fprintf(stderr, "art_render: no source %s for a picture the game loads\n",
                         (svgDir / p.source).c_str());
            ++failures;
        }
    }
    std::error_code ec;
    // The error_code forms end the walk on an unreadable folder instead of throwing. If the whole
    // folder is missing, the loop above has already counted each source as a failure.
    for (auto it = fs::recursive_directory_iterator(svgDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".svg") continue;
        // generic_string uses forward slashes, the form the names in `named` are compared in.
        std::string rel = fs::relative(it->path(), svgDir).generic_string();
        if (!named.count(rel)) {
            std::fprintf(stderr,
                         "art_render: %s is not in the art catalogue (content/art_catalog.cpp)\n",
                         rel.c_str());
            ++failures;
        }
    }
    // Stops before anything is written, so a mismatch leaves the resource folder as it was.
    if (failures) return 1;

    // Only the game's fonts: the pictures come out the same on every machine.
    fs::path fcDir = resDir.parent_path() / "art_fontconfig";
    fs::create_directories(fcDir / "cache", ec);
    fs::path fcFile = fcDir / "fonts.conf";
    // Absolute paths keep the configuration independent of the folder it is read from.
    if (!WriteFontConfig(fcFile, fs::absolute(fonts), fs::absolute(fcDir / "cache"))) {
        std::fprintf(stderr, "art_render: cannot write %s\n", fcFile.c_str());
        return 1;
    }
    // Has to come before the first spawn, since the renderers get their environment when they
    // start.
    setenv("FONTCONFIG_FILE", fcFile.c_str(), 1);

    // The pointer refers into `pictures`, which must not grow or shrink while renderers run.
    struct Running {
        pid_t pid;
        const Picture* picture;
    };
    std::vector<Running> running;
    // With `all` false it waits until there is room for one more renderer: at 4 jobs, the fourth
    // start makes it wait until 3 are left. With `all` true it waits until none is left.
    auto reap = [&](bool all) {
        while (!running.empty() && (all || static_cast<int>(running.size()) >= jobs)) {
            int status = 0;
            pid_t pid = wait(&status);
            // wait fails when there is no child left to wait for; leaving the loop avoids spinning
            // on the entries still listed.
            if (pid < 0) break;
            auto it = std::find_if(running.begin(), running.end(),
                                   [pid](const Running& r) { return r.pid == pid; });
            if (it == running.end()) continue;
            // A renderer ended by a signal counts as failed too, not only one with a nonzero exit
            // code.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "art_render: rsvg-convert failed on %s\n",
                             it->picture->source.c_str());
                ++failures;
            }
            running.erase(it);
        }
    };
    for (const Picture& p : pictures) {
        fs::path out = resDir / p.output;
        fs::create_directories(out.parent_path(), ec);
        std::string w = std::to_string(p.width), h = std::to_string(p.height);
        // `args` points into these strings and into w and h, so they have to live until
        // posix_spawnp has returned.
        std::string src = (svgDir / p.source).string(), dst = out.string();
        std::vector<char*> args{
            rsvg.data(), const_cast<char*>("-w"), w.data(),   const_cast<char*>("-h"),
            h.data(),    const_cast<char*>("-o"), dst.data(), src.data(),
            nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, rsvg.c_str(), nullptr, nullptr, args.data(), environ) != 0) {
            std::fprintf(stderr, "art_render: cannot run %s\n", rsvg.c_str());
            return 1;
        }
        running.push_back({pid, &p});
        reap(false);
    }
    // The outputs are complete only once every renderer has ended, so this must precede the size
    // check.
    reap(true);
    for (const Picture& p : pictures) {
        int w = 0, h = 0;
        // A file that is missing or no PNG leaves both sizes at 0 and is reported as 0x0.
        if (!PngSize(resDir / p.output, w, h) || w != p.width || h != p.height) {
            std::fprintf(stderr, "art_render: %s is %dx%d, the catalogue says %dx%d\n",
                         p.output.c_str(), w, h, p.width, p.height);
            ++failures;
        }
    }
    if (failures) return 1;
    std::printf("art_render: %zu pictures in %s\n", pictures.size(), resDir.c_str());
    return 0;
}
