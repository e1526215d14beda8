#pragma once
// Reads one message of the .NET binary serialization format. Built for files from outside:
// every length, count and id is checked against what is left of the input, nesting is
// bounded, and what is kept grows at most linearly with the input. Bytes after the end
// record are ignored.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/pure/nrbf_message.h"

namespace plat {

class NrbfReader {
  public:
    static constexpr int kMaxDepth = 64;

    // Nothing when the bytes hold no complete, consistent message; *error then says why.
    static std::optional<NrbfMessage> Read(std::span<const uint8_t> bytes, std::string* error);
};

}  // namespace plat
