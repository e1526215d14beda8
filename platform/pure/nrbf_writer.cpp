/*
 * Appends records to one growing buffer: a record method writes its tag byte first, then its ids,
 * counts and strings through Byte, Int32 and LengthPrefixed. Ids and lengths go out as given and
 * are not compared with earlier records, so keeping them consistent is up to the caller. After a
 * class record or an array header the caller must write as many values as were announced.
 */
#include "platform/pure/nrbf_writer.h"

namespace plat {

// Seven bits go into each byte, lowest first, with the high bit set while more follow: 300 bytes
// of text get the prefix AC 02. The do loop gives an empty text its single 0 byte.
void NrbfWriter::LengthPrefixed(std::string_view text) {
    auto n = static_cast<uint32_t>(text.size());
    do {
        uint8_t b = n & 0x7f;
        n >>= 7;
        if (n) b |= 0x80;
        Byte(b);
    } while (n);
    if (!text.empty()) std::memcpy(Grow(text.size()), text.data(), text.size());
}

void NrbfWriter::Header(int32_t rootId, int32_t headerId) {
    Byte(static_cast<uint8_t>(NrbfRecord::SerializedStreamHeader));
    Int32(rootId);
    Int32(headerId);
    Int32(1);  // major version
    Int32(0);  // minor version
}

void NrbfWriter::Library(int32_t libraryId, std::string_view name) {
    Byte(static_cast<uint8_t>(NrbfRecord::BinaryLibrary));
    Int32(libraryId);
    LengthPrefixed(name);
}

void NrbfWriter::ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                          std::span<const Member> members, int32_t libraryId) {
    Byte(static_cast<uint8_t>(NrbfRecord::ClassWithMembersAndTypes));
    Int32(objectId);
    LengthPrefixed(className);
    Int32(static_cast<int32_t>(members.size()));
    // The format wants all names, then all type bytes, then the extra type details, so this takes
    // three passes over the members in the same order.
    for (const Member& m : members)
        LengthPrefixed(m.name);
    for (const Member& m : members)
        Byte(static_cast<uint8_t>(m.type));
    for (const Member& m : members) {
        switch (m.type) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray:
                Byte(static_cast<uint8_t>(m.primitive));
                break;
            case NrbfBinaryType::SystemClass:
                LengthPrefixed(m.className);
                break;
            case NrbfBinaryType::Class:
                LengthPrefixed(m.className);
                Int32(m.classLibraryId);
                break;
            default:
                break;
        }
    }
    Int32(libraryId);
}

// Takes its member layout from the earlier class record that metadataId names, so only values
// follow.
void NrbfWriter::ClassWithId(int32_t objectId, int32_t metadataId) {
    Byte(static_cast<uint8_t>(NrbfRecord::ClassWithId));
    Int32(objectId);
    Int32(metadataId);
}

void NrbfWriter::Reference(int32_t objectId) {
    Byte(static_cast<uint8_t>(NrbfRecord::MemberReference));
    Int32(objectId);
}

void NrbfWriter::NullMultiple256(uint8_t count) {
    Byte(static_cast<uint8_t>(NrbfRecord::ObjectNullMultiple256));
    Byte(count);
}

void NrbfWriter::String(int32_t objectId, std::string_view text) {
    Byte(static_cast<uint8_t>(NrbfRecord::BinaryObjectString));
    Int32(objectId);
    LengthPrefixed(text);
}

void NrbfWriter::ArraySinglePrimitiveHeader(int32_t objectId, NrbfPrimitive type, int32_t length) {
    Byte(static_cast<uint8_t>(NrbfRecord::ArraySinglePrimitive));
    Int32(objectId);
    Int32(length);
    Byte(static_cast<uint8_t>(type));
}

void NrbfWriter::ArraySingleObjectHeader(int32_t objectId, int32_t length) {
    Byte(static_cast<uint8_t>(NrbfRecord::ArraySingleObject));
    Int32(objectId);
    Int32(length);
}

void NrbfWriter::ArrayInt32(int32_t objectId, std::span<const int32_t> values) {
    ArraySinglePrimitiveHeader(objectId, NrbfPrimitive::Int32, static_cast<int32_t>(values.size()));
    for (int32_t v : values)
        Int32(v);
}

void NrbfWriter::ArrayBoolean(int32_t objectId, const std::vector<bool>& values) {
    ArraySinglePrimitiveHeader(objectId, NrbfPrimitive::Boolean,
                               static_cast<int32_t>(values.size()));
    // Grow counts all elements as written at once, so the loop must fill each.
    uint8_t* p = Grow(values.size());
    for (bool v : values)
        *p++ = v ? 1 : 0;
}

}  // namespace plat
