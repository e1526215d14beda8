// libFuzzer target on the deep-link receiver of a running headless game: each input is one
// delivered link. Besides not crashing: the receiver writes exactly one log line, which is
// valid UTF-8 without control characters (nothing a terminal or a log reader would act on),
// the log is off again afterwards, and the link is tracked once exactly when it is not empty
// and not longer than the cap.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ads/deep_link.h"
#include "engine/log.h"
#include "platform/doubles/attribution_sdk_scripted.h"
#include "tools/fuzz_driver/fuzz_game.h"

namespace {

// A code point a terminal or a line-based reader treats as a control.
bool HasControl(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
        const auto third = i + 2 < line.size() ? static_cast<unsigned char>(line[i + 2]) : 0;
        if (c < 0x20 || c == 0x7f) return true;
        if (c == 0xc2 && next >= 0x80 && next <= 0x9f) return true;
        if (c == 0xe2 && next == 0x80 && (third == 0xa8 || third == 0xa9)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::GameRunner& game = fuzz::Game();
    plat::AttributionSdkScripted* sdk = game.ScriptedAttribution();
    if (!sdk) std::abort();
    sdk->ClearEvents();
    eng::Log::TakeLines();
    const std::string uri(reinterpret_cast<const char*>(data), size);
    if (!game.scene().SendMessageTo("DeepLink", DeepLink::kReceiveMethod, uri)) std::abort();
    const auto lines = eng::Log::TakeLines();
    if (lines.size() != 1 || !fuzz::IsUtf8(lines[0]) || HasControl(lines[0])) std::abort();
    if (eng::Log::Enabled()) std::abort();
    const bool tracked = !uri.empty() && uri.size() <= DeepLink::kMaxUriBytes;
    size_t links = 0;
    for (const auto& e : sdk->Events())
        for (const auto& [key, value] : e.callbackParameters)
            links += key == "link" && value == uri;
    if (links != (tracked ? 1u : 0u)) std::abort();
    return 0;
}
