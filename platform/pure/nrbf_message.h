#pragma once
// What the reader keeps of a message: the root object's members, the one-dimensional
// primitive arrays, and the ids of every object the message defines. Names are views into
// the bytes that were read, which must outlive the message.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pure/nrbf_format.h"

namespace plat {

// One member value.
struct NrbfValue {
    enum class Kind : uint8_t { Primitive, Null, Reference };
    Kind kind = Kind::Null;
    NrbfPrimitive type = NrbfPrimitive::Null;  // Primitive
    int32_t id = 0;     // Reference: the object meant, whether referenced or written inline
    uint64_t bits = 0;  // Primitive: the value's little-endian bytes (Char: its code point)
};

struct NrbfClassObject {
    int32_t id = 0;
    std::string_view className;
    std::vector<std::string_view> memberNames;
    std::vector<NrbfValue> values;  // one per member name
};

// A single-dimension, zero-based array of fixed-size primitives.
struct NrbfPrimitiveArray {
    int32_t id = 0;
    NrbfPrimitive type = NrbfPrimitive::Int32;
    std::vector<uint8_t> raw;  // the elements as stored, little-endian

    size_t Length() const;
    int32_t Int32At(size_t i) const;
    bool BooleanAt(size_t i) const { return raw[i] != 0; }
};

struct NrbfMessage {
    int32_t rootId = 0;
    std::optional<NrbfClassObject> root;     // set when the root object is a class instance
    std::vector<NrbfPrimitiveArray> arrays;  // sorted by id
    std::vector<int32_t> objectIds;          // sorted; every object the message defines
    size_t length = 0;                       // bytes up to and including the end record

    const NrbfPrimitiveArray* FindArray(int32_t id) const;
    bool Defines(int32_t id) const {
        return std::binary_search(objectIds.begin(), objectIds.end(), id);
    }
};

}  // namespace plat
