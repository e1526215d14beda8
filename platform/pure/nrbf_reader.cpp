/*
 * Walks a .NET binary serialization stream, checks its structure and keeps the root object's
 * members and the plain primitive arrays. Run reads the header, then calls Record until the end
 * record; class and array records call Record again for what they hold, one level deeper. Reading
 * helpers ask Need before they touch bytes and move pos_ on, and a false result is passed up
 * unchanged. Object ids and references are gathered on the way and matched only at the end,
 * because a reference may come before its object.
 */
#include "platform/pure/nrbf_reader.h"

#include <cstdio>
#include <unordered_map>

namespace plat {
namespace {

// Bounds the product of an array's dimensions, not just each length.
constexpr int32_t kMaxArrayElements = 0x7fffffff;

// Names are held as positions in the input, not as copies. `type` carries meaning only when the
// class is typed, and `primitive` only for primitives and arrays of them.
struct MetaMember {
    uint32_t nameOffset = 0;
    uint32_t nameLength = 0;
    NrbfBinaryType type = NrbfBinaryType::Object;
    NrbfPrimitive primitive = NrbfPrimitive::Null;
};

// The shape of a class as its first record gives it; later instances refer to it by id.
struct ClassMeta {
    uint32_t nameOffset = 0;
    uint32_t nameLength = 0;
    bool typed = false;  // member types present; otherwise every value is a record
    std::vector<MetaMember> members;
};

// Where a record stands decides what it may be: the end record belongs at the top level,
// references and nulls inside an object or array, runs of nulls only among array elements.
enum class Context { TopLevel, Member, Element };

// Code 4 names no type, and 17 and 18 (null and string) are not accepted as the type of a
// primitive value.
bool ValidPrimitive(uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

class Parser {
  public:
    Parser(std::span<const uint8_t> in, std::string* error) : in_(in), error_(error) {}

    // Good for one call: it moves the gathered message and ids out of the parser.
    std::optional<NrbfMessage> Run();

  private:
    // Keeps the first error, which is the one nearest the cause, and ignores later ones. Returning
    // false lets a caller fail and return in one statement.
    bool Fail(const char* what) {
        if (error_ && error_->empty()) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s at byte %zu", what, pos_);
            *error_ = buf;
        }
        return false;
    }
    // pos_ never passes the end of the input, so the subtraction can't wrap; code that advances
    // pos_ must call Need first.
    size_t Left() const { return in_.size() - pos_; }
    // Takes 64 bits so that a count times an element size arrives whole.
    bool Need(uint64_t n) { return n <= Left() || Fail("cut short"); }
    bool U8(uint8_t& v) {
        if (!Need(1)) return false;
        v = in_[pos_++];
        return true;
    }
    // Puts the bytes together lowest first, so the result doesn't depend on the machine's byte
    // order or alignment.
    bool I32(int32_t& v) {
        if (!Need(4)) return false;
        const uint8_t* p = in_.data() + pos_;
        v = static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                 uint32_t{p[3]} << 24);
        pos_ += 4;
        return true;
    }
    // Refuses a negative count here, since callers go on to cast it to an unsigned size, where it
    // would become huge.
    bool Count(int32_t& v, const char* what) {
        if (!I32(v)) return false;
        return v >= 0 || Fail(what);
    }
    // A string with a 7-bit length prefix; gives where its bytes are.
    bool String(uint32_t& offset, uint32_t& length);
    bool Primitive(NrbfPrimitive type, NrbfValue& v);
    // Only notes the id; Run finds duplicates once the whole message has been read. The constant
    // true lets a caller end with this call.
    bool Define(int32_t id) {
        objectIds_.push_back(id);
        return true;
    }

    bool Record(Context ctx, int depth, NrbfValue& v, int32_t& nulls, bool& end);
    bool ClassRecord(NrbfRecord rt, int depth, NrbfValue& v);
    bool TypeInfo(NrbfBinaryType type, NrbfPrimitive& primitive);
    bool Elements(int64_t count, int depth);
    bool PrimitiveElements(int32_t id, NrbfPrimitive type, int64_t count, bool keep);
    bool ArrayRecord(NrbfRecord rt, int depth, NrbfValue& v);
    bool BinaryArray(int depth, NrbfValue& v);

    std::span<const uint8_t> in_;
    std::string* error_;
    size_t pos_ = 0;
    NrbfMessage msg_;
    std::vector<ClassMeta> metas_;
    // From the id of the object that first described a class to that class's place in metas_.
    std::unordered_map<int32_t, uint32_t> metaById_;
    std::vector<int32_t> libraries_;
    std::vector<int32_t> objectIds_;
    // Ids that reference records name, held until Run can check them against the objects defined.
    std::vector<int32_t> references_;
};

// Seven bits a byte, lowest group first, with the top bit set while more follow: 0x96 0x01 is 0x16
// + (1 << 7) = 150. Nothing is copied; the text stays in the input.
bool Parser::String(uint32_t& offset, uint32_t& length) {
    uint32_t n = 0;
    for (int i = 0;; ++i) {
        uint8_t b;
        if (!U8(b)) return false;
        // Four bytes give 28 bits, so the fifth may add three more to make 31. The limit also
        // rules out its top bit, which ends the loop.
        if (i == 4 && b > 0x07) return Fail("bad string length");
        n |= uint32_t{b & 0x7fu} << (7 * i);
        if (!(b & 0x80)) break;
    }
    if (!Need(n)) return false;
    offset = static_cast<uint32_t>(pos_);
    length = n;
    pos_ += n;
    return true;
}

// Reads a bare value with no record code before it. Fixed-size values are gathered into `bits`
// lowest byte first; interpreting them is left to the user of the value.
bool Parser::Primitive(NrbfPrimitive type, NrbfValue& v) {
    v.kind = NrbfValue::Kind::Primitive;
    v.type = type;
    v.bits = 0;
    if (int size = NrbfFixedSize(type)) {
        if (!Need(static_cast<uint64_t>(size))) return false;
        for (int i = 0; i < size; ++i)
            v.bits |= uint64_t{in_[pos_ + i]} << (8 * i);
        pos_ += size;
        return true;
    }
    // A decimal is stored as text. It is read past, and `bits` stays 0.
    if (type == NrbfPrimitive::Decimal) {
        uint32_t off, len;
        return String(off, len);
    }
    if (type == NrbfPrimitive::Char) {
        // One UTF-8 sequence of up to three bytes: one UTF-16 unit.
        uint8_t lead;
        if (!U8(lead)) return false;
        // Leads from 0x80 to 0xc1 are continuation bytes or overlong forms, and those from 0xf0 up
        // need more than one UTF-16 unit; both are refused.
        int more = lead < 0x80
                       ? 0
                       : (lead >= 0xc2 && lead < 0xe0 ? 1 : (lead >= 0xe0 && lead < 0xf0 ? 2 : -1));
        if (more < 0) return Fail("bad character");
        uint64_t cp = more == 0 ? lead : (more == 1 ? (lead & 0x1fu) : (lead & 0x0fu));
        for (int i = 0; i < more; ++i) {
            uint8_t b;
            if (!U8(b)) return false;
            if ((b & 0xc0) != 0x80) return Fail("bad character");
            // Each further byte adds six bits: e2 82 ac goes from 2 to 0x82 to 0x20ac.
            cp = cp << 6 | (b & 0x3fu);
        }
        v.bits = cp;
        return true;
    }
    return Fail("not a primitive type");
}

// Reads what follows a type code. Only a primitive's code is handed back; class names and library
// ids are read past to reach the next item, and the last four types have nothing more.
bool Parser::TypeInfo(NrbfBinaryType type, NrbfPrimitive& primitive) {
    uint32_t off, len;
    int32_t lib;
    uint8_t code;
    switch (type) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            if (!U8(code)) return false;
            if (!ValidPrimitive(code)) return Fail("not a primitive type");
            primitive = static_cast<NrbfPrimitive>(code);
            return true;
        case NrbfBinaryType::SystemClass:
            return String(off, len);
        case NrbfBinaryType::Class:
            return String(off, len) && I32(lib);
        case NrbfBinaryType::String:
        case NrbfBinaryType::Object:
        case NrbfBinaryType::ObjectArray:
        case NrbfBinaryType::StringArray:
            return true;
    }
    return Fail("unknown member type");
}

// Reads one record with whatever is nested in it. On success `v` describes the value, `nulls` is
// above zero only for a run of nulls and then gives its length, and `end` is set by the end record
// alone.
bool Parser::Record(Context ctx, int depth, NrbfValue& v, int32_t& nulls, bool& end) {
    // Each level of nesting is a level of recursion, so this bounds the stack the input can use.
    if (depth > NrbfReader::kMaxDepth) return Fail("nested too deeply");
    nulls = 0;
    end = false;
    for (;;) {
        uint8_t code;
        if (!U8(code)) return false;
        auto rt = static_cast<NrbfRecord>(code);
        switch (rt) {
            case NrbfRecord::BinaryLibrary: {
                // Names the library of the record that follows; the name itself is not used.
                int32_t id;
                uint32_t off, len;
                if (!I32(id) || !String(off, len)) return false;
                libraries_.push_back(id);
                // A library record stands before another record and is no value itself, so the
                // loop goes on to the record it introduces.
                continue;
            }
            case NrbfRecord::MessageEnd:
                if (ctx != Context::TopLevel) return Fail("message ends inside an object");
                end = true;
                return true;
            case NrbfRecord::ClassWithId:
            case NrbfRecord::SystemClassWithMembers:
            case NrbfRecord::ClassWithMembers:
            case NrbfRecord::SystemClassWithMembersAndTypes:
            case NrbfRecord::ClassWithMembersAndTypes:
                return ClassRecord(rt, depth, v);
            case NrbfRecord::BinaryObjectString: {
                int32_t id;
                uint32_t off, len;
                if (!I32(id) || !String(off, len)) return false;
                // The text isn't kept: the value holds the string's id, with the type String to
                // mark it as written inline.
                v = {NrbfValue::Kind::Reference, NrbfPrimitive::String, id, 0};
                return Define(id);
            }
            case NrbfRecord::BinaryArray:
                return BinaryArray(depth, v);
            case NrbfRecord::ArraySinglePrimitive:
            case NrbfRecord::ArraySingleObject:
            case NrbfRecord::ArraySingleString:
                return ArrayRecord(rt, depth, v);
            case NrbfRecord::MemberPrimitiveTyped: {
                if (!U8(code)) return false;
                if (!ValidPrimitive(code)) return Fail("not a primitive type");
                return Primitive(static_cast<NrbfPrimitive>(code), v);
            }
            case NrbfRecord::MemberReference: {
                if (ctx == Context::TopLevel) return Fail("reference outside an object");
                int32_t id;
                if (!I32(id)) return false;
                references_.push_back(id);
                v = {NrbfValue::Kind::Reference, NrbfPrimitive::Null, id, 0};
                return true;
            }
            case NrbfRecord::ObjectNull:
                if (ctx == Context::TopLevel) return Fail("null outside an object");
                v = {};
                return true;
            case NrbfRecord::ObjectNullMultiple256:
            case NrbfRecord::ObjectNullMultiple: {
                if (ctx != Context::Element) return Fail("run of nulls outside an array");
                if (rt == NrbfRecord::ObjectNullMultiple256) {
                    uint8_t n;
                    if (!U8(n)) return false;
                    nulls = n;
                } else if (!I32(nulls)) {
                    return false;
                }
                // Zero has to be refused: Elements takes a count of 0 to mean one ordinary value
                // and would move on a slot.
                if (nulls <= 0) return Fail("bad run of nulls");
                v = {};
                return true;
            }
            default:
                // Steps back so that the error gives the position of the code itself.
                pos_ -= 1;
                return Fail("unknown record type");
        }
    }
}

// Reads an object in two parts: its class description, new or looked up by id, then one value per
// member in the order described. Afterwards the object is known to its parent by id alone.
bool Parser::ClassRecord(NrbfRecord rt, int depth, NrbfValue& v) {
    int32_t id;
    if (!I32(id)) return false;
    uint32_t metaIndex;
    if (rt == NrbfRecord::ClassWithId) {
        int32_t metadataId;
        if (!I32(metadataId)) return false;
        // Holds only classes already described, so an instance can't come before the record that
        // gives its shape.
        auto it = metaById_.find(metadataId);
        if (it == metaById_.end()) return Fail("class refers to unknown metadata");
        metaIndex = it->second;
    } else {
        ClassMeta meta;
        meta.typed = rt == NrbfRecord::SystemClassWithMembersAndTypes ||
                     rt == NrbfRecord::ClassWithMembersAndTypes;
        int32_t count;
        if (!String(meta.nameOffset, meta.nameLength) || !Count(count, "bad member count"))
            return false;
        // Each member takes at least one byte for its name: bounds the allocation.
        if (!Need(static_cast<uint64_t>(count))) return false;
        meta.members.resize(static_cast<size_t>(count));
        for (MetaMember& m : meta.members)
            if (!String(m.nameOffset, m.nameLength)) return false;
        if (meta.typed) {
            // The stream holds the type codes of the whole class first and the details after them,
            // so these two loops can't be merged.
            for (MetaMember& m : meta.members) {
                uint8_t code;
                if (!U8(code)) return false;
                if (code > 7) return Fail("unknown member type");
                m.type = static_cast<NrbfBinaryType>(code);
            }
            for (MetaMember& m : meta.members)
                if (!TypeInfo(m.type, m.primitive)) return false;
        }
        if (rt == NrbfRecord::ClassWithMembers || rt == NrbfRecord::ClassWithMembersAndTypes) {
            int32_t lib;
            if (!I32(lib)) return false;
            // The library must have been declared earlier in the stream.
            if (std::find(libraries_.begin(), libraries_.end(), lib) == libraries_.end())
                return Fail("class names an unknown library");
        }
        // Stored before the values are read, because a member may hold another instance of the
        // same class that refers to this description, such as the next node of a list.
        metaIndex = static_cast<uint32_t>(metas_.size());
        metas_.push_back(std::move(meta));
        metaById_[id] = metaIndex;
    }
    Define(id);

    // Only the root's names and values are stored. Other objects are read through in full for
    // their ids, references and arrays.
    const bool keep = id == msg_.rootId && !msg_.root;
    NrbfClassObject obj;
    if (keep) {
        const ClassMeta& meta = metas_[metaIndex];
        obj.id = id;
        obj.className = {reinterpret_cast<const char*>(in_.data()) + meta.nameOffset,
                         meta.nameLength};
        obj.memberNames.reserve(meta.members.size());
        obj.values.reserve(meta.members.size());
        for (const MetaMember& m : meta.members)
            obj.memberNames.emplace_back(reinterpret_cast<const char*>(in_.data()) + m.nameOffset,
                                         m.nameLength);
    }
    // metas_ may grow while nested records are read: index, never hold a reference.
    const size_t count = metas_[metaIndex].members.size();
    for (size_t i = 0; i < count; ++i) {
        const MetaMember m = metas_[metaIndex].members[i];
        NrbfValue value;
        // A typed primitive is stored bare, without a record code. Other members, and the members
        // of an untyped class, are full records.
        if (metas_[metaIndex].typed && m.type == NrbfBinaryType::Primitive) {
            if (!Primitive(m.primitive, value)) return false;
        } else {
            int32_t nulls;
            bool end;
            if (!Record(Context::Member, depth + 1, value, nulls, end)) return false;
        }
        if (keep) obj.values.push_back(value);
    }
    if (keep) msg_.root = std::move(obj);
    v = {NrbfValue::Kind::Reference, NrbfPrimitive::Null, id, 0};
    return true;
}

// Checks the elements and drops their values; ids, references and nested primitive arrays are
// still gathered along the way.
bool Parser::Elements(int64_t count, int depth) {
    for (int64_t i = 0; i < count;) {
        NrbfValue value;
        int32_t nulls;
        bool end;
        if (!Record(Context::Element, depth + 1, value, nulls, end)) return false;
        if (nulls > count - i) return Fail("run of nulls past the end of the array");
        // A run of nulls fills several slots: with count 5, one object brings i to 1 and a run of
        // 4 then ends the loop. A run of 5 would have been refused above.
        i += nulls > 0 ? nulls : 1;
    }
    return true;
}

// The elements follow one another with no record codes. With `keep` false, fixed-size ones are
// stepped over in one go.
bool Parser::PrimitiveElements(int32_t id, NrbfPrimitive type, int64_t count, bool keep) {
    if (int size = NrbfFixedSize(type)) {
        // Can't overflow: a count below 2^31 times at most 8 bytes stays under 2^34. Need then
        // limits the copy to bytes that are really there.
        uint64_t bytes = static_cast<uint64_t>(count) * static_cast<uint64_t>(size);
        if (!Need(bytes)) return false;
        if (keep) {
            NrbfPrimitiveArray a;
            a.id = id;
            a.type = type;
            a.raw.assign(in_.begin() + pos_, in_.begin() + pos_ + bytes);
            msg_.arrays.push_back(std::move(a));
        }
        pos_ += bytes;
        return true;
    }
    // Variable-size elements take at least one byte each.
    if (!Need(static_cast<uint64_t>(count))) return false;
    // Characters and decimals vary in length, so each is decoded just to find where the next
    // begins. Such arrays aren't stored, whatever `keep` says.
    for (int64_t i = 0; i < count; ++i) {
        NrbfValue value;
        if (!Primitive(type, value)) return false;
    }
    return true;
}

// The id is noted before the elements are read, so a zero-length array counts as a defined object
// too.
bool Parser::ArrayRecord(NrbfRecord rt, int depth, NrbfValue& v) {
    int32_t id, length;
    if (!I32(id) || !Count(length, "bad array length")) return false;
    Define(id);
    v = {NrbfValue::Kind::Reference, NrbfPrimitive::Null, id, 0};
    if (rt == NrbfRecord::ArraySinglePrimitive) {
        uint8_t code;
        if (!U8(code)) return false;
        if (!ValidPrimitive(code)) return Fail("not a primitive type");
        return PrimitiveElements(id, static_cast<NrbfPrimitive>(code), length, true);
    }
    return Elements(length, depth);
}

// The general array record: kind, rank, the lengths, lower bounds for some kinds, then the item
// type and the elements. Several dimensions are read as one flat run.
bool Parser::BinaryArray(int depth, NrbfValue& v) {
    int32_t id, rank;
    uint8_t arrayType;
    if (!I32(id) || !U8(arrayType) || !Count(rank, "bad array rank")) return false;
    // 0 to 2 are single, jagged and rectangular; 3 to 5 are the same three with lower bounds.
    if (arrayType > 5) return Fail("unknown array kind");
    const bool jagged = arrayType == 1 || arrayType == 4;
    const bool offsets = arrayType >= 3;
    if (rank == 0 || (jagged && rank != 1)) return Fail("bad array rank");
    // Four bytes for each length and four more for a lower bound: a huge rank fails here, before
    // the loops run.
    if (!Need(static_cast<uint64_t>(rank) * (offsets ? 8 : 4))) return false;
    int64_t count = 1;
    for (int32_t i = 0; i < rank; ++i) {
        int32_t len;
        if (!Count(len, "bad array length")) return false;
        // Both factors are below 2^31, so the product fits in 64 bits before the check. Lengths 3
        // and 4 give 12; a zero length makes the whole array empty.
        count = count * len;
        if (count > kMaxArrayElements) return Fail("array too large");
    }
    bool zeroBased = true;
    for (int32_t i = 0; offsets && i < rank; ++i) {
        int32_t lower;
        if (!I32(lower)) return false;
        if (lower != 0) zeroBased = false;
    }
    uint8_t code;
    if (!U8(code)) return false;
    if (code > 7) return Fail("unknown member type");
    auto itemType = static_cast<NrbfBinaryType>(code);
    NrbfPrimitive primitive = NrbfPrimitive::Null;
    if (!TypeInfo(itemType, primitive)) return false;
    Define(id);
    v = {NrbfValue::Kind::Reference, NrbfPrimitive::Null, id, 0};
    if (itemType == NrbfBinaryType::Primitive) {
        // Kept only when it has the shape of a plain T[].
        bool plain = rank == 1 && zeroBased && (arrayType == 0 || arrayType == 3);
        return PrimitiveElements(id, primitive, count, plain);
    }
    return Elements(count, depth);
}

// Reads the header, then the records, then makes the checks that need the whole message.
std::optional<NrbfMessage> Parser::Run() {
    uint8_t code;
    int32_t headerId, major, minor;
    if (!U8(code)) return std::nullopt;
    if (code != static_cast<uint8_t>(NrbfRecord::SerializedStreamHeader)) {
        // Makes the error point at the first byte.
        pos_ = 0;
        Fail("no serialization header");
        return std::nullopt;
    }
    // headerId is read only to get past it.
    if (!I32(msg_.rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return std::nullopt;
    if (major != 1 || minor != 0) {
        Fail("unsupported format version");
        return std::nullopt;
    }
    for (;;) {
        NrbfValue value;
        int32_t nulls;
        bool end;
        if (!Record(Context::TopLevel, 0, value, nulls, end)) return std::nullopt;
        if (end) break;
    }
    // Bytes after the end record are left unread and are no error; `length` tells the caller where
    // they start.
    msg_.length = pos_;

    // Sorting puts equal ids side by side for the check below, and Defines needs the order for its
    // binary search.
    std::sort(objectIds_.begin(), objectIds_.end());
    if (std::adjacent_find(objectIds_.begin(), objectIds_.end()) != objectIds_.end()) {
        Fail("two objects share an id");
        return std::nullopt;
    }
    msg_.objectIds = std::move(objectIds_);
    if (!msg_.Defines(msg_.rootId)) {
        Fail("the root object is missing");
        return std::nullopt;
    }
    // Must wait until objectIds has been moved into the message, since Defines searches it there.
    for (int32_t ref : references_)
        if (!msg_.Defines(ref)) {
            Fail("a reference names no object");
            return std::nullopt;
        }
    // FindArray depends on this order; until now the arrays stood in the order they were read.
    std::sort(msg_.arrays.begin(), msg_.arrays.end(),
              [](const NrbfPrimitiveArray& a, const NrbfPrimitiveArray& b) { return a.id < b.id; });
    // msg_ is a member and not a local, so without the move it would be copied.
    return std::move(msg_);
}

}  // namespace

// Clears `error` first, because the parser writes only into an empty string. `error` may be null
// when the reason isn't wanted.
std::optional<NrbfMessage> NrbfReader::Read(std::span<const uint8_t> bytes, std::string* error) {
    if (error) error->clear();
    Parser parser(bytes, error);
    return parser.Run();
}

}  // namespace plat
