/*
 * Holds the art and sound tables, finds entries in them by name or path, and forms the file path
 * for a given name. Each table is built on the first call of its accessor and then kept for the
 * rest of the program, so the pointers the finders return stay valid. The finders give null for an
 * unknown name, while the path functions only join text and never consult the tables. Names are
 * compared exactly, with case, so a changed spelling here must be changed wherever the name is
 * used.
 */
#include "content/art_catalog.h"

namespace content {

namespace {
// Ten icon numbers give fifteen sprites: five gold ones with one picture each and five cash ones
// with two. The list starts "0A", "0B", "1", "2", "3A", "3B", "4".
std::vector<ArtSprite> Icons15() {
    // The slot's reel icons: gold amounts plain, cash amounts in both looks.
    std::vector<ArtSprite> out;
    for (int i = 0; i < 10; ++i) {
        // These numbers decide the sprite names, so code asking for an icon must use the same
        // split: "1" exists but "1A" does not, and "0A" exists but "0" does not.
        bool gold = i == 1 || i == 2 || i == 4 || i == 6 || i == 8;
        if (gold) {
            out.push_back({std::to_string(i), 200, 200});
        } else {
            out.push_back({std::to_string(i) + "A", 200, 200});
            out.push_back({std::to_string(i) + "B", 200, 200});
        }
    }
    return out;
}

// Each sprite reads name, width, height and an optional pixel scale, which is 1 when left out.
// "panel_bg" is 940 by 1180 canvas units at 0.5, so its file has 470 by 590 pixels. Sprite names
// need to be unique only within their atlas, because a lookup picks the atlas first.
std::vector<ArtAtlas> MakeAtlases() {
    std::vector<ArtAtlas> a;
    // Frames, buttons and bits every panel shares.
    a.push_back({"Common", {{"white", 16, 16},          {"panel_bg", 940, 1180, 0.5f},
                            {"panel_small", 900, 620},  {"inset", 440, 140},
                            {"title_ribbon", 760, 170}, {"btn_green", 440, 150},
                            {"btn_yellow", 440, 150},   {"btn_blue", 440, 150},
                            {"btn_red", 440, 150},      {"btn_video", 480, 150},
                            {"video", 80, 80},          {"btn_close", 110, 110},
                            {"bar_bg", 700, 60},        {"bar_fill", 688, 48},
                            {"energy", 96, 96},         {"star", 96, 96},
                            {"heart", 96, 96},          {"check", 96, 96},
                            {"glow", 512, 512, 0.5f},   {"rays", 1000, 1000, 0.5f}}});
    // "bar_bg" and "bar_fill" exist in "Common" too, with other sizes. Here the fill is 20 units
    // smaller each way, which leaves a rim of 10 when centred; in "Common" the difference is 12
    // and the rim 6.
    a.push_back({"LoadingPanel",
                 {{"bg", 1080, 1920, 0.5f},
                  {"logo", 820, 420},
                  {"bar_bg", 820, 70},
                  {"bar_fill", 800, 50},
                  {"die", 220, 220}}});
    // "energy_fill" is 12 units narrower and 14 lower than "energy_bg", so a centred fill leaves 6
    // at the sides and 7 above and below.
    a.push_back({"GamePanel",
                 {{"cashA", 100, 100},
                  {"cashB", 100, 100},
                  {"gold", 100, 100},
                  {"energy", 100, 100},
                  {"btn_roll", 380, 380},
                  {"btn_setting", 130, 130},
                  {"btn_signin", 150, 150},
                  {"redpoint", 44, 44},
                  {"counter_bg", 340, 100},
                  {"energy_bg", 600, 64},
                  {"energy_fill", 588, 50},
                  {"bonus_bg", 460, 90},
                  {"topbar", 1080, 220}}});
    // The A and B variants share one size, so either look fits the same place in the layout. The
    // names are lookup keys and keep their spelling, "Mutiple_2" included.
    a.push_back({"RewardPanel",
                 {{"Mutiple_Unknown", 200, 120},
                  {"Mutiple_2", 200, 120},
                  {"ManyGold", 420, 300},
                  {"ManyCashA", 420, 300},
                  {"ManyCashB", 420, 300},
                  {"LightA", 1360, 250},
                  {"LightB", 1360, 250},
                  {"Gold", 90, 90},
                  {"CashA", 90, 90},
                  {"CashB", 90, 90},
                  {"title", 720, 200},
                  {"card", 960, 1280, 0.5f},
                  {"amount_frame", 720, 150},
                  {"rays", 1100, 1100, 0.5f},
                  {"giftlight", 900, 900, 0.5f},
                  {"gift", 420, 420},
                  {"slider_bg", 1360, 200},
                  {"handle", 250, 250},
                  {"btn_adget", 520, 160},
                  {"btn_get", 420, 140},
                  {"btn_open", 520, 160}}});
    // Built as a named object because its first fifteen sprites are computed; the seven fixed ones
    // below bring it to 22.
    ArtAtlas jackpot{"JackpotPanel", Icons15()};
    for (ArtSprite s : std::vector<ArtSprite>{{"spin", 420, 160},
                                              {"adspin", 420, 160},
                                              {"machine", 1080, 1920, 0.5f},
                                              {"room", 1080, 1920, 0.25f},
                                              {"reel", 240, 744},
                                              {"winline", 780, 236},
                                              {"title", 700, 200}})
        jackpot.sprites.push_back(s);
    // Stores a copy, so sprites have to be added to `jackpot` before this line.
    a.push_back(jackpot);
    // The three day backgrounds share one size, as do the four gold and cash icons, so a change of
    // state can swap the picture without moving anything.
    a.push_back({"SigninPanel",
                 {{"hasgetbg", 250, 300},
                  {"ungetbg", 250, 300},
                  {"todaybg", 250, 300},
                  {"GoldGetIcon", 130, 130},
                  {"GoldUngetIcon", 130, 130},
                  {"CashGetIcon", 130, 130},
                  {"CashUngetIcon", 130, 130},
                  {"get", 120, 120},
                  {"title", 720, 200},
                  {"slider_bg", 1400, 200},
                  {"handle", 250, 250},
                  {"btn_get", 480, 150}}});
    // The sprites "1" to "4" are named by digit strings, so a lookup needs the number as text.
    a.push_back({"ExchangePanel",
                 {{"gold", 110, 110},
                  {"cash", 110, 110},
                  {"1", 420, 260},
                  {"2", 420, 260},
                  {"3", 420, 260},
                  {"4", 420, 260},
                  {"tog_on", 300, 110},
                  {"tog_off", 300, 110},
                  {"btn_redeem", 300, 110},
                  {"tip", 800, 200}}});
    // The simulated ad network's full-screen ad: one for the game itself.
    a.push_back(
        {"HouseAd",
         {{"bg", 1080, 1920, 0.25f}, {"art", 900, 900, 0.5f}, {"cta", 620, 170}, {"dot", 40, 40}}});
    // Each on and off pair has equal sizes, so toggling keeps the button's extent.
    a.push_back({"SettingPanel",
                 {{"musicon", 180, 180},
                  {"musicoff", 180, 180},
                  {"soundon", 180, 180},
                  {"soundoff", 180, 180}}});
    return a;
}

// Gives eleven entries: three coins and two pictures for each of four scenes. A scene picture at
// scale 0.5 is stored as 540 by 960 pixels.
std::vector<ArtImage> MakeSprites() {
    std::vector<ArtImage> s{{"gold", 100, 100, 1}, {"cashA", 100, 100, 1}, {"cashB", 100, 100, 1}};
    for (int i = 0; i < 4; ++i) {
        // For i = 2 this gives "Scenes/newscene/Scene2" and "Scenes/newscene/Scene2a".
        std::string base = "Scenes/newscene/Scene" + std::to_string(i);
        s.push_back({base, 1080, 1920, 0.5f});
        s.push_back({base + "a", 1080, 1920, 0.5f});
    }
    return s;
}

// A linear search that returns the first match, so a later duplicate would never be found. The
// result points into `list`, which must therefore outlive it; the callers pass the static tables
// or a sprite list inside one.
template <class T, class Key>
const T* FindBy(const std::vector<T>& list, const std::string& key, Key T::*member) {
    for (const T& e : list)
        if (e.*member == key) return &e;
    return nullptr;
}
}  // namespace

// The extern declaration in the header gives this const array external linkage; without it the
// array would be local to this file. The order is the tile kind, so moving an entry changes what a
// tile looks like.
const char* const kTileMaterialPaths[4] = {"Materials/Brick0", "Materials/Brick1",
                                           "Materials/Brick2", "Materials/Brick3"};

// The static local is initialised exactly once, even when threads race for the first call, and no
// other file's start-up order matters.
const std::vector<ArtAtlas>& ArtAtlases() {
    static const std::vector<ArtAtlas> atlases = MakeAtlases();
    return atlases;
}

const std::vector<ArtImage>& ArtSprites() {
    static const std::vector<ArtImage> sprites = MakeSprites();
    return sprites;
}

// In the dice strip 768 pixels make six faces of 128, so face k starts at x = 128 * k: face 2
// covers 256 to 383 and shows three pips. In a coin texture each half is 256 pixels wide. Props
// that pick out a part depend on these proportions.
const std::vector<ArtImage>& ArtTextures() {
    // Pixel sizes. "Textures/Dice" holds the six faces in a row, face k showing k + 1 pips.
    // The coin textures hold two faces side by side, gold on the left and cash on the right:
    // every gold and cash prop wears the same one, each showing its own half.
    static const std::vector<ArtImage> textures{
        {"SpecialBrick/coinA", 512, 256, 1},
        {"SpecialBrick/coinB", 512, 256, 1},
        {"Textures/Brick0", 128, 128, 1},
        {"Textures/Brick1", 128, 128, 1},
        {"Textures/Brick2", 128, 128, 1},
        {"Textures/Brick3", 128, 128, 1},
        {"Textures/Dice", 768, 128, 1},
        {"Textures/Pawn", 64, 64, 1},
        {"Textures/Jackpot", 256, 256, 1},
        {"Textures/Chest", 256, 256, 1},
        // The board's dressing: the start tile, the base under the tiles, the mat inside the
        // loop and the soft contact shadow under props and the pawn.
        {"Textures/BrickStart", 128, 128, 1},
        {"Textures/Board", 1024, 1024, 1},
        {"Textures/BoardCentre", 512, 512, 1},
        {"Textures/Shadow", 128, 128, 1},
    };
    return textures;
}

// The second value of each entry must match a path in ArtTextures exactly. "Materials/Ground"
// leaves it empty and has its colour alone.
const std::vector<ArtMaterial>& ArtMaterials() {
    // The first four paths come from kTileMaterialPaths, so the tile lookup and this table use the
    // same strings.
    static const std::vector<ArtMaterial> materials{
        {kTileMaterialPaths[0], "Textures/Brick0", {1, 1, 1, 1}},
        {kTileMaterialPaths[1], "Textures/Brick1", {1, 1, 1, 1}},
        {kTileMaterialPaths[2], "Textures/Brick2", {1, 1, 1, 1}},
        {kTileMaterialPaths[3], "Textures/Brick3", {1, 1, 1, 1}},
        {"Materials/Dice", "Textures/Dice", {1, 1, 1, 1}},
        {"Materials/Pawn", "Textures/Pawn", {0.95f, 0.25f, 0.3f, 1}},
        {"Materials/Coin", "SpecialBrick/coinA", {1, 1, 1, 1}},
        {"Materials/Jackpot", "Textures/Jackpot", {1, 1, 1, 1}},
        {"Materials/Chest", "Textures/Chest", {1, 1, 1, 1}},
        {"Materials/Ground", "", {0.42f, 0.78f, 0.36f, 1}},
        {"Materials/BrickStart", "Textures/BrickStart", {1, 1, 1, 1}},
        {"Materials/Board", "Textures/Board", {1, 1, 1, 1}},
        {"Materials/BoardCentre", "Textures/BoardCentre", {1, 1, 1, 1}},
        {"Materials/Shadow", "Textures/Shadow", {1, 1, 1, 1}},
    };
    return materials;
}

// Names stand without the "AudioClips/" folder, which ClipFile adds. The two looping clips are
// "DiceBgm" and "Spin"; the rest end after their length in seconds.
const std::vector<ArtClip>& ArtClips() {
    static const std::vector<ArtClip> clips{
        {"DiceBgm", 64.0f, true},
        {"Button", 0.15f, false},
        {"Dice", 0.8f, false},
        {"Jump", 0.3f, false},
        {"Spin", 1.2f, true},
        // Ours, beside the rules' five: the landing chime, the coins reaching the counter,
        // three of a kind in the slot.
        {"Land", 0.5f, false},
        {"Coin", 0.7f, false},
        {"Win", 2.0f, false},
    };
    return clips;
}

const ArtAtlas* FindAtlas(const std::string& name) {
    return FindBy(ArtAtlases(), name, &ArtAtlas::name);
}

// Null means that either the atlas or the sprite is unknown; call FindAtlas to tell the two apart.
const ArtSprite* FindAtlasSprite(const std::string& atlas, const std::string& sprite) {
    const ArtAtlas* a = FindAtlas(atlas);
    return a ? FindBy(a->sprites, sprite, &ArtSprite::name) : nullptr;
}

// Searches the stand-alone sprites only: a picture that exists just inside an atlas, such as
// "btn_roll", is not found here.
const ArtImage* FindSprite(const std::string& path) {
    return FindBy(ArtSprites(), path, &ArtImage::path);
}

const ArtImage* FindTexture(const std::string& path) {
    return FindBy(ArtTextures(), path, &ArtImage::path);
}

// Takes the bare name: "Coin" is found, "AudioClips/Coin" is not.
const ArtClip* FindClip(const std::string& name) {
    return FindBy(ArtClips(), name, &ArtClip::name);
}

// With "res", "Common" and "video" this gives "res/atlas/Common/video.png". The folder is passed
// without a trailing slash, here and in the functions below.
std::string AtlasSpriteFile(const std::string& resDir, const std::string& atlas,
                            const std::string& sprite) {
    return resDir + "/atlas/" + atlas + "/" + sprite + ".png";
}

// Serves stand-alone sprites and textures alike. Slashes in the path become subfolders, as in
// "res/Textures/Dice.png".
std::string ImageFile(const std::string& resDir, const std::string& path) {
    return resDir + "/" + path + ".png";
}

// kClipFolder already ends in a slash, so none is added before the name:
// "res/AudioClips/Spin.ogg".
std::string ClipFile(const std::string& resDir, const std::string& name) {
    return resDir + "/" + kClipFolder + name + ".ogg";
}

std::string FontFile(const std::string& resDir) {
    return resDir + "/fonts/Fredoka-Bold.ttf";
}

std::string IconFile(const std::string& resDir) {
    return resDir + "/icon.png";
}

}  // namespace content
