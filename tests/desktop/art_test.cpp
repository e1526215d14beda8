// The art catalogue against what the game loads, and the generated files against the catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/art_catalog.h"
#include "content/art_resources.h"
#include "engine/assets.h"
#include "engine/resources.h"
#include "platform/pure/image_io.h"
#include "tests/desktop/desktop_env.h"

namespace {

class ArtTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::Resources::Clear(); }
    void TearDown() override { eng::Resources::Clear(); }
};

// Every atlas sprite the panels ask for by name.
TEST_F(ArtTest, EveryNameThePanelsLoadResolvesWithoutFiles) {
    content::RegisterArt("/nonexistent");
    const std::vector<std::pair<std::string, std::vector<std::string>>> wanted{
        {"GamePanel", {"cashA", "cashB"}},
        {"RewardPanel",
         {"Mutiple_Unknown", "Mutiple_2", "ManyGold", "ManyCashA", "ManyCashB", "LightA", "LightB",
          "Gold", "CashA", "CashB"}},
        {"JackpotPanel",
         {"spin", "adspin", "0A", "0B", "1", "2", "3A", "3B", "4", "5A", "5B", "6", "7A", "7B", "8",
          "9A", "9B"}},
        {"SigninPanel",
         {"hasgetbg", "ungetbg", "todaybg", "GoldGetIcon", "GoldUngetIcon", "CashGetIcon",
          "CashUngetIcon"}},
        {"ExchangePanel", {"gold", "cash", "1", "2", "3", "4"}},
        {"SettingPanel", {"musicon", "musicoff", "soundon", "soundoff"}},
    };
    for (const auto& [atlasName, sprites] : wanted) {
        auto atlas = eng::Resources::Load<eng::SpriteAtlas>(atlasName);
        ASSERT_TRUE(atlas) << atlasName;
        for (const std::string& s : sprites) {
            auto sprite = atlas->GetSprite(s);
            ASSERT_TRUE(sprite) << atlasName << "/" << s;
            EXPECT_EQ(sprite->name, s);
            EXPECT_GT(sprite->size.x, 0);
            EXPECT_NE(sprite->file.find("/nonexistent/"), std::string::npos);
        }
    }
    for (const char* path : {"gold", "cashA", "cashB"}) {
        auto s = eng::Resources::Load<eng::Sprite>(path);
        ASSERT_TRUE(s) << path;
        EXPECT_EQ(s->name, path);
    }
    for (int i = 0; i < 4; ++i)
        for (const char* suffix : {"", "a"}) {
            std::string path = "Scenes/newscene/Scene" + std::to_string(i) + suffix;
            auto s = eng::Resources::Load<eng::Sprite>(path);
            ASSERT_TRUE(s) << path;
            EXPECT_EQ(s->size, plat::Vec2(1080, 1920));
        }
    for (const char* path : {"SpecialBrick/coinA", "SpecialBrick/coinB"})
        EXPECT_TRUE(eng::Resources::Load<eng::Texture>(path)) << path;
    for (const char* path : content::kTileMaterialPaths) {
        auto m = eng::Resources::Load<eng::Material>(path);
        ASSERT_TRUE(m) << path;
        EXPECT_TRUE(m->mainTexture) << path;
    }
    for (const char* clip : {"DiceBgm", "Button", "Dice", "Jump", "Spin", "Land", "Coin", "Win"}) {
        auto c = eng::Resources::Load<eng::AudioClip>(std::string("AudioClips/") + clip);
        ASSERT_TRUE(c) << clip;
        EXPECT_GT(c->length, 0);
    }
    EXPECT_FALSE(eng::Resources::Load<eng::SpriteAtlas>("NoSuchPanel"));
    EXPECT_FALSE(eng::Resources::Load<eng::AudioClip>("AudioClips/NoSuchClip"));
}

// The generator wrote every file at the size the catalogue gives.
// An Ogg Vorbis file's channels, rate and length: the identification header opens the first
// page, and the last page's granule position counts the frames.
struct OggInfo {
    int channels = 0;
    uint32_t rate = 0;
    int64_t frames = -1;
};

OggInfo ReadOgg(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto le = [&](size_t at, int bytes) {
        uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(d[at + static_cast<size_t>(i)]);
        return v;
    };
    OggInfo info;
    if (d.size() < 28 || d.compare(0, 4, "OggS") != 0) return info;
    const size_t packet = 27 + static_cast<unsigned char>(d[26]);
    if (d.size() < packet + 16 || d.compare(packet, 7, std::string("\x01vorbis", 7)) != 0)
        return info;
    info.channels = static_cast<unsigned char>(d[packet + 11]);
    info.rate = static_cast<uint32_t>(le(packet + 12, 4));
    const size_t last = d.rfind("OggS");
    if (last + 14 <= d.size()) info.frames = static_cast<int64_t>(le(last + 6, 8));
    return info;
}

TEST_F(ArtTest, GeneratedFilesMatchTheCatalogue) {
    const std::string res = desktop_test::ResDir();
    auto checkImage = [](const std::string& file, int w, int h) {
        plat::ImageRgba img;
        ASSERT_TRUE(plat::LoadImageFile(file, img)) << file;
        EXPECT_EQ(img.width, w) << file;
        EXPECT_EQ(img.height, h) << file;
        size_t opaque = 0;
        for (size_t i = 3; i < img.pixels.size(); i += 4)
            opaque += img.pixels[i] > 0;
        EXPECT_GT(opaque, 0u) << file << " is empty";
    };
    for (const content::ArtAtlas& atlas : content::ArtAtlases())
        for (const content::ArtSprite& s : atlas.sprites)
            checkImage(content::AtlasSpriteFile(res, atlas.name, s.name),
                       static_cast<int>(std::lround(s.width * s.pixelScale)),
                       static_cast<int>(std::lround(s.height * s.pixelScale)));
    for (const content::ArtImage& img : content::ArtSprites())
        checkImage(content::ImageFile(res, img.path),
                   static_cast<int>(std::lround(img.width * img.pixelScale)),
                   static_cast<int>(std::lround(img.height * img.pixelScale)));
    for (const content::ArtImage& img : content::ArtTextures())
        checkImage(content::ImageFile(res, img.path), img.width, img.height);
    for (const content::ArtClip& clip : content::ArtClips()) {
        // Stereo at 44.1 kHz, to the frame: a loop of any other length would drift.
        std::string file = content::ClipFile(res, clip.name);
        const OggInfo ogg = ReadOgg(file);
        EXPECT_EQ(ogg.channels, 2) << file;
        EXPECT_EQ(ogg.rate, 44100u) << file;
        EXPECT_EQ(ogg.frames, std::llround(clip.length * 44100.0)) << file;
    }
}

// Mean colour distance (0..1) of two pictures of one size over a region given in fractions
// of the picture; -1 when they cannot be compared.
double MeanColourDistance(const std::string& a, const std::string& b, float fx0 = 0, float fy0 = 0,
                          float fx1 = 1, float fy1 = 1) {
    plat::ImageRgba x, y;
    if (!plat::LoadImageFile(a, x) || !plat::LoadImageFile(b, y) || x.width != y.width ||
        x.height != y.height)
        return -1;
    const int x0 = int(fx0 * x.width), x1 = int(fx1 * x.width);
    const int y0 = int(fy0 * x.height), y1 = int(fy1 * x.height);
    double sum = 0;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            size_t i = (size_t(py) * x.width + px) * 4;
            double d = 0;
            for (int c = 0; c < 4; ++c)
                d += std::abs(x.pixels[i + c] - y.pixels[i + c]);
            sum += d / (4 * 255.0);
        }
    return sum / std::max(1, (x1 - x0) * (y1 - y0));
}

// The two looks of cash share the token and differ in the symbol on it (a gem, a "$"), which
// must be told apart at a glance; the props' coin textures keep the gold half as it is.
TEST_F(ArtTest, CashLooksDifferInTheSymbolOnTheToken) {
    const std::string res = desktop_test::ResDir();
    struct Pair {
        std::string a, b;
        float fx0, fy0, fx1, fy1;  // where the symbols are
    };
    const Pair pairs[] = {
        {content::ImageFile(res, "cashA"), content::ImageFile(res, "cashB"), 0.3f, 0.3f, 0.7f,
         0.7f},
        {content::AtlasSpriteFile(res, "GamePanel", "cashA"),
         content::AtlasSpriteFile(res, "GamePanel", "cashB"), 0.3f, 0.3f, 0.7f, 0.7f},
        {content::AtlasSpriteFile(res, "JackpotPanel", "7A"),
         content::AtlasSpriteFile(res, "JackpotPanel", "7B"), 0.35f, 0.2f, 0.65f, 0.5f},
        {content::ImageFile(res, "SpecialBrick/coinA"),
         content::ImageFile(res, "SpecialBrick/coinB"), 0.65f, 0.3f, 0.85f, 0.7f},
    };
    for (const Pair& p : pairs)
        EXPECT_GT(MeanColourDistance(p.a, p.b, p.fx0, p.fy0, p.fx1, p.fy1), 0.12) << p.a;
    EXPECT_GT(MeanColourDistance(content::AtlasSpriteFile(res, "RewardPanel", "ManyCashA"),
                                 content::AtlasSpriteFile(res, "RewardPanel", "ManyCashB")),
              0.04);
    const double goldHalf =
        MeanColourDistance(content::ImageFile(res, "SpecialBrick/coinA"),
                           content::ImageFile(res, "SpecialBrick/coinB"), 0, 0, 0.5f, 1);
    EXPECT_GE(goldHalf, 0);
    EXPECT_LT(goldHalf, 0.002);
}

// Gold is a round coin and cash a hexagonal token wherever they show: beside a flat side
// of the token, where the coin of the same size is still solid, the token's picture is clear.
TEST_F(ArtTest, GoldAndCashAreToldApartByTheirShape) {
    const std::string res = desktop_test::ResDir();
    auto alphaAt = [](const plat::ImageRgba& img, float fx, float fy) {
        const int x = std::clamp(int(fx * img.width), 0, img.width - 1);
        const int y = std::clamp(int(fy * img.height), 0, img.height - 1);
        return img.pixels[(size_t(y) * img.width + x) * 4 + 3];
    };
    const std::pair<const char*, std::string> icons[] = {
        {"GamePanel", "cash"}, {"RewardPanel", "Cash"}, {"SigninPanel", "Cash"}};
    for (const auto& [atlas, stem] : icons) {
        const bool signin = std::string(atlas) == "SigninPanel";
        const std::string gold = signin                              ? "GoldUngetIcon"
                                 : atlas == std::string("GamePanel") ? "gold"
                                                                     : "Gold";
        plat::ImageRgba g;
        ASSERT_TRUE(plat::LoadImageFile(content::AtlasSpriteFile(res, atlas, gold), g));
        for (const std::string& look :
             signin ? std::vector<std::string>{"UngetIcon"} : std::vector<std::string>{"A", "B"}) {
            plat::ImageRgba c;
            const std::string name = stem + look;
            ASSERT_TRUE(plat::LoadImageFile(content::AtlasSpriteFile(res, atlas, name), c)) << name;
            for (float fx : {0.08f, 0.92f}) {
                EXPECT_GT(alphaAt(g, fx, 0.5f), 200) << atlas << "/" << gold << " at " << fx;
                EXPECT_LT(alphaAt(c, fx, 0.5f), 40) << atlas << "/" << name << " at " << fx;
            }
        }
    }
}

// Pictures whose clear and solid parts the panels rely on: the slider's handle leaves the
// label it stops on readable, a strip's ends show its frame (no chip is cut there), and the
// slot's machine covers the whole screen but its window.
TEST_F(ArtTest, HandlesStripsAndTheMachineAreClearAndSolidWhereTheyMustBe) {
    const std::string res = desktop_test::ResDir();
    auto load = [&](const char* atlas, const char* sprite) {
        plat::ImageRgba img;
        EXPECT_TRUE(plat::LoadImageFile(content::AtlasSpriteFile(res, atlas, sprite), img))
            << atlas << "/" << sprite;
        return img;
    };
    auto px = [](const plat::ImageRgba& img, float fx, float fy) {
        const int x = std::clamp(int(fx * img.width), 0, img.width - 1);
        const int y = std::clamp(int(fy * img.height), 0, img.height - 1);
        return &img.pixels[(size_t(y) * img.width + x) * 4];
    };
    for (const char* atlas : {"RewardPanel", "SigninPanel"}) {
        SCOPED_TRACE(atlas);
        const plat::ImageRgba handle = load(atlas, "handle");
        for (float fx : {0.2f, 0.5f, 0.8f})
            for (float fy : {0.4f, 0.5f, 0.6f})
                EXPECT_EQ(px(handle, fx, fy)[3], 0) << fx << "," << fy;
        // The strip's frame colour at both ends, half-way up.
        const plat::ImageRgba strip = load(atlas, "slider_bg");
        for (int x : {4, strip.width - 5}) {
            const uint8_t* p = px(strip, float(x) / strip.width, 0.5f);
            EXPECT_EQ(p[3], 255) << x;
            EXPECT_LT(std::abs(p[0] - 0x5B) + std::abs(p[1] - 0x2A) + std::abs(p[2] - 0x86), 30)
                << x << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        }
    }
    // The reels' window on the 1080 x 1920 screen: x 170..910, y 428..1172 from the top.
    const plat::ImageRgba machine = load("JackpotPanel", "machine");
    for (float fx : {0.005f, 0.1f, 0.5f, 0.9f, 0.995f})
        for (float fy : {0.005f, 0.1f, 0.2f, 0.7f, 0.9f, 0.995f})
            EXPECT_EQ(px(machine, fx, fy)[3], 255) << fx << "," << fy;
    EXPECT_EQ(px(machine, 0.5f, 0.4f)[3], 0);
    EXPECT_EQ(px(machine, 170.0f / 1080 + 0.01f, 430.0f / 1920 + 0.01f)[3], 0);
    EXPECT_EQ(px(machine, 910.0f / 1080 - 0.01f, 1170.0f / 1920 - 0.01f)[3], 0);
}

}  // namespace
