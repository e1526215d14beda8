#pragma once
#include "platform/pure/math.h"

namespace eng {
using plat::Color;
using plat::Quat;
using plat::Vec2;
using plat::Vec3;
}  // namespace eng
