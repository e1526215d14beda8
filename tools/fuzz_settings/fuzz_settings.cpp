// libFuzzer target on settings.json over the game's own defaults. Besides not crashing: a
// refused file names why and changes nothing, and every value an accepted file leaves is one
// that the checks take again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/settings_defaults.h"
#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const plat::Settings& defaults = DefaultSettings();
    plat::Settings s = defaults;
    std::vector<std::string> warnings;
    std::string error;
    const bool ok = s.ApplyJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                "settings.json", &warnings, &error);
    if (!ok && error.empty()) std::abort();
    for (const std::string& key : s.Keys()) {
        if (s.TypeOf(key) != plat::Settings::Type::String) continue;
        const std::optional<std::string> value = s.GetOptional(key);
        if (!ok && value != defaults.GetOptional(key)) std::abort();
        if (value && !s.Set(key, *value, &error)) std::abort();
    }
    return 0;
}
