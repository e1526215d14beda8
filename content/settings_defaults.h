#pragma once
// The game's settings with their defaults and what each accepts (docs/settings.md).
#include <string_view>

#include "platform/settings.h"

std::string_view SettingsDefaultsJson();
// The defaults alone, built once; the app copies them and layers settings.json and --set on
// top.
const plat::Settings& DefaultSettings();
