#pragma once
// The game's settings with their defaults and what each accepts (docs/settings.md).
#include <string_view>

#include "platform/settings.h"

std::string_view SettingsDefaultsJson();
// The defaults alone; the app layers settings.json and --set on top.
plat::Settings DefaultSettings();
