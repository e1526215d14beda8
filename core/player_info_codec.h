#pragma once
// PlayerInfo to and from the bytes of the save file: one PlayerInfo in the .NET binary
// serialization format, laid out as the game on phones writes it, so saves move both ways.
//
// Seen with mono 6.8's BinaryFormatter (tests/core/save/peer): the same records byte for byte but
// for the library name (its own "NrbfPeer, Version=0.0.0.0, ..." makes 581 bytes where ours
// makes 577); dates written raw, ticks | kind << 62, whatever the time zone; bytes after the
// end record ignored; a file cut short by any number of bytes refused; members matched by
// name, unknown ones skipped, missing ones left at zero (ours keep the first-start values).
// It also converts a member of another primitive type (an Int64 gold is cut to 32 bits) and
// takes the last of a member written twice: we refuse both, as the game never writes them.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/player_info.h"

class PlayerInfoCodec {
  public:
    // Our fixed library name (59 characters). Readers match the class name, never this.
    static constexpr std::string_view kLibraryName =
        "Pawnroll, Version=1.0, Culture=neutral, PublicKeyToken=null";
    // 378 bytes + the library name + 5 bytes per tile: 577 for 28 tiles, as mono writes it.
    static constexpr size_t kFixedSize = 378;
    static constexpr size_t kEncodedSize =
        kFixedSize + kLibraryName.size() + 5 * PlayerInfo::kTileCount;
    enum class Status {
        Record,      // a usable record
        Outdated,    // a PlayerInfo of an older version, with fewer than 28 tile kinds
        Unreadable,  // no usable PlayerInfo; nothing of it is to be used
    };
    struct Decoded {
        Status status = Status::Unreadable;
        PlayerInfo record;                      // Record and Outdated
        std::string reason;                     // Outdated and Unreadable
        std::vector<std::string_view> missing;  // members the file lacks: they keep the defaults
    };

    // A record of 28 tiles is copied from a prepared image of the file with its values
    // written in place; any other goes through the general writer.
    static std::vector<uint8_t> Encode(const PlayerInfo& record);
    // The same through the general writer alone (tests hold the two to the same bytes).
    static std::vector<uint8_t> EncodeWithoutShortcut(const PlayerInfo& record);
    // `defaults` gives the members the file does not have (a new record, as a first start).
    static Decoded Decode(std::span<const uint8_t> bytes, const PlayerInfo& defaults);
    // The same through the general reader alone, without the shortcut for the layout that
    // the game writes (tests and the fuzzer hold the two to the same results).
    static Decoded DecodeWithoutShortcut(std::span<const uint8_t> bytes,
                                         const PlayerInfo& defaults);
};
