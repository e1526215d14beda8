#pragma once
// The resource kinds the game loads by path. Pixels and samples stay with the backend: a
// headless run only needs names, sizes and lengths.
#include <map>
#include <memory>
#include <string>

#include "engine/resources.h"
#include "engine/types.h"

namespace eng {

class Texture : public Resource {
  public:
    std::string name;
    std::string file;  // image file for the desktop renderer; may be empty headless
    int width = 0, height = 0;
};

class Sprite : public Resource {
  public:
    std::string name;
    std::string file;
    Vec2 size;  // native size in canvas units
};

class SpriteAtlas : public Resource {
  public:
    std::string name;
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    // Null when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) const {
        auto it = sprites.find(spriteName);
        return it == sprites.end() ? nullptr : it->second;
    }
};

class Material : public Resource {
  public:
    std::string name;
    std::shared_ptr<Texture> mainTexture;
    Color color = Color::White();
};

class AudioClip : public Resource {
  public:
    std::string name;
    std::string file;
    float length = 0;  // seconds
};

// Text such as the tuning table's JSON.
class TextAsset : public Resource {
  public:
    std::string text;
};

}  // namespace eng
