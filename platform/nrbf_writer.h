#pragma once
// Writes a message of the .NET binary serialization format record by record. The caller
// decides the order; the writer only lays out each record's bytes (little-endian, strings
// with a 7-bit length prefix).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/nrbf_format.h"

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

    explicit NrbfWriter(size_t reserve = 0) { out_.reserve(reserve); }

    void Header(int32_t rootId, int32_t headerId = -1);
    void Library(int32_t libraryId, std::string_view name);
    void ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                  std::span<const Member> members, int32_t libraryId);
    void ClassWithId(int32_t objectId, int32_t metadataId);
    void End() { Byte(static_cast<uint8_t>(NrbfRecord::MessageEnd)); }

    // Member values written inline.
    void Boolean(bool v) { Byte(v ? 1 : 0); }
    void Byte(uint8_t v) { out_.push_back(v); }
    void Int32(int32_t v);
    void Int64(int64_t v);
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
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
    void LengthPrefixed(std::string_view text);

    const std::vector<uint8_t>& Bytes() const { return out_; }
    std::vector<uint8_t> Take() { return std::move(out_); }

  private:
    std::vector<uint8_t> out_;
};

}  // namespace plat
