#pragma once
// Writes a message of the .NET binary serialization format record by record. The caller
// decides the order; the writer only lays out each record's bytes (little-endian, strings
// with a 7-bit length prefix).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "platform/pure/nrbf_format.h"

namespace plat {

class NrbfWriter {
  public:
    // One member of a class record: its name and how its type is described.
    struct Member {
        std::string_view name;
        NrbfBinaryType type = NrbfBinaryType::Primitive;
        NrbfPrimitive primitive = NrbfPrimitive::Int32;  // Primitive and PrimitiveArray
        std::string_view className = {};                 // SystemClass and Class
        int32_t classLibraryId = 0;                      // Class
    };

    explicit NrbfWriter(size_t reserve = 0) : out_(reserve) {}

    void Header(int32_t rootId, int32_t headerId = -1);
    void Library(int32_t libraryId, std::string_view name);
    void ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                  std::span<const Member> members, int32_t libraryId);
    void ClassWithId(int32_t objectId, int32_t metadataId);
    void End() { Byte(static_cast<uint8_t>(NrbfRecord::MessageEnd)); }

    // Member values written inline.
    void Boolean(bool v) { Byte(v ? 1 : 0); }
    void Byte(uint8_t v) { *Grow(1) = v; }
    void Int32(int32_t v) {
        auto u = static_cast<uint32_t>(v);
        uint8_t* p = Grow(4);
        p[0] = static_cast<uint8_t>(u);
        p[1] = static_cast<uint8_t>(u >> 8);
        p[2] = static_cast<uint8_t>(u >> 16);
        p[3] = static_cast<uint8_t>(u >> 24);
    }
    void Int64(int64_t v) {
        auto u = static_cast<uint64_t>(v);
        Int32(static_cast<int32_t>(static_cast<uint32_t>(u)));
        Int32(static_cast<int32_t>(static_cast<uint32_t>(u >> 32)));
    }
    void DateTimeRaw(uint64_t v) { Int64(static_cast<int64_t>(v)); }
    void Reference(int32_t objectId);
    void Null() { Byte(static_cast<uint8_t>(NrbfRecord::ObjectNull)); }
    void NullMultiple256(uint8_t count);
    // A boxed primitive (MemberPrimitiveTyped); the value follows.
    void PrimitiveTyped(NrbfPrimitive type) {
        Byte(static_cast<uint8_t>(NrbfRecord::MemberPrimitiveTyped));
        Byte(static_cast<uint8_t>(type));
    }
    void String(int32_t objectId, std::string_view text);

    // Array records. The *Header forms leave the elements to the caller.
    void ArraySinglePrimitiveHeader(int32_t objectId, NrbfPrimitive type, int32_t length);
    void ArraySingleObjectHeader(int32_t objectId, int32_t length);
    void ArrayInt32(int32_t objectId, std::span<const int32_t> values);
    void ArrayBoolean(int32_t objectId, const std::vector<bool>& values);

    // Bytes as they stand, e.g. a prefix prepared once.
    void Raw(std::span<const uint8_t> bytes) {
        if (!bytes.empty()) std::memcpy(Grow(bytes.size()), bytes.data(), bytes.size());
    }
    void LengthPrefixed(std::string_view text);

    std::span<const uint8_t> Bytes() const { return {out_.data(), used_}; }
    std::vector<uint8_t> Take() {
        out_.resize(used_);
        used_ = 0;
        return std::move(out_);
    }

  private:
    // Room for n more bytes at the end.
    uint8_t* Grow(size_t n) {
        if (out_.size() - used_ < n) out_.resize(std::max(2 * out_.size(), used_ + n + 64));
        uint8_t* p = out_.data() + used_;
        used_ += n;
        return p;
    }

    std::vector<uint8_t> out_;  // the first used_ bytes are written; the rest is room
    size_t used_ = 0;
};

}  // namespace plat
