/*
 * Reads elements from the raw little-endian bytes of a stored array and looks arrays up by id.
 */
#include "platform/pure/nrbf_message.h"

namespace plat {

size_t NrbfPrimitiveArray::Length() const {
    int size = NrbfFixedSize(type);
    return size > 0 ? raw.size() / static_cast<size_t>(size) : 0;
}

// Checks neither the type nor the index: the elements must be four bytes wide and i below
// Length().
int32_t NrbfPrimitiveArray::Int32At(size_t i) const {
    const uint8_t* p = raw.data() + i * 4;
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                uint32_t{p[3]} << 24);
}

const NrbfPrimitiveArray* NrbfMessage::FindArray(int32_t id) const {
    // The binary search relies on `arrays` being sorted by id.
    auto it = std::lower_bound(arrays.begin(), arrays.end(), id,
                               [](const NrbfPrimitiveArray& a, int32_t v) { return a.id < v; });
    return it != arrays.end() && it->id == id ? &*it : nullptr;
}

}  // namespace plat
