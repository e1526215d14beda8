#pragma once
// The pictures: one drawing per catalogue name, at the size asked.
#include <string>

#include "tools/asset_gen/canvas.h"

namespace artgen {

Canvas DrawAtlasSprite(const std::string& atlas, const std::string& sprite, int w, int h);
// Stand-alone sprites: coins and the backgrounds.
Canvas DrawSprite(const std::string& path, int w, int h);
Canvas DrawTexture(const std::string& path, int w, int h);
Canvas DrawAppIcon(int size);

}  // namespace artgen
