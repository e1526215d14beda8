// libFuzzer target on the save file reader. Besides not crashing: the shortcut for the common
// layout and the general reader agree on every input, and whatever reads as a PlayerInfo
// writes back to bytes that read as the same record.
#include <cstdint>
#include <cstdlib>

#include "core/player_info_codec.h"

namespace {

bool Same(const PlayerInfoCodec::Decoded& a, const PlayerInfoCodec::Decoded& b) {
    return a.status == b.status && a.record == b.record && a.reason == b.reason &&
           a.missing == b.missing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const PlayerInfo defaults = PlayerInfo::NewRecord(plat::DateTime(0), 0);
    std::span<const uint8_t> bytes(data, size);
    PlayerInfoCodec::Decoded d = PlayerInfoCodec::Decode(bytes, defaults);
    if (!Same(d, PlayerInfoCodec::DecodeWithoutShortcut(bytes, defaults))) std::abort();
    if (d.status == PlayerInfoCodec::Status::Unreadable) {
        if (d.reason.empty()) std::abort();
        return 0;
    }
    std::vector<uint8_t> again = PlayerInfoCodec::Encode(d.record);
    PlayerInfoCodec::Decoded back = PlayerInfoCodec::Decode(again, defaults);
    if (back.status != d.status || !(back.record == d.record)) std::abort();
    return 0;
}
