/*
 * Turns a PlayerInfo into the bytes of the save file and back, with a quick path and a general
 * path each way. Encode copies a prepared image of the file and overwrites the values, or hands
 * the record to NrbfWriter when its arrays have another length. Decode first reads the usual
 * layout straight off the bytes; if that fails it starts over with NrbfReader and sets the members
 * by name through Mapper. Both ways of reading end in Classify, which judges the array lengths.
 * The loops follow kPlayerInfoMembers, so its order is the order of the bytes, and the prefix and
 * the image are built on first use and then shared.
 */
#include "core/player_info_codec.h"

#include <cstring>
#include <optional>

#include "platform/pure/nrbf_reader.h"
#include "platform/pure/nrbf_writer.h"

namespace {

using plat::NrbfBinaryType;
using plat::NrbfPrimitive;
using plat::NrbfValue;

// Object ids as the serializer hands them out: the record 1, its library 2, then the arrays
// in member order (3, 4).
constexpr int32_t kRecordId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kFirstArrayId = 3;
// Sizes the per-member tables below, which are indexed by position in kPlayerInfoMembers.
constexpr size_t kMemberCount = kPlayerInfoMembers.size();

// How each member type is described in the class record.
plat::NrbfWriter::Member Describe(const PlayerInfoMember& m) {
    // The visitor looks only at the type of the member pointer, so no record is needed. Scalars
    // set just the primitive and leave the type at its default.
    plat::NrbfWriter::Member d;
    d.name = m.name;
    std::visit(PlayerInfoVisitor{
                   [&](bool PlayerInfo::*) { d.primitive = NrbfPrimitive::Boolean; },
                   [&](int32_t PlayerInfo::*) { d.primitive = NrbfPrimitive::Int32; },
                   [&](plat::DateTime PlayerInfo::*) { d.primitive = NrbfPrimitive::DateTime; },
                   [&](std::vector<int32_t> PlayerInfo::*) {
                       // An array needs both: the type says that the member is an array, the
                       // primitive says what its elements are.
                       d.type = NrbfBinaryType::PrimitiveArray;
                       d.primitive = NrbfPrimitive::Int32;
                   },
                   [&](std::vector<bool> PlayerInfo::*) {
                       d.type = NrbfBinaryType::PrimitiveArray;
                       d.primitive = NrbfPrimitive::Boolean;
                   },
               },
               m.field);
    return d;
}

// Header, library and class records never change: built once.
const std::vector<uint8_t>& Prefix() {
    static const std::vector<uint8_t> prefix = [] {
        // The records must stay in this order, header, library, class: ReadCommonLayout cuts the
        // finished prefix at offsets that count on it.
        std::array<plat::NrbfWriter::Member, kMemberCount> members;
        for (size_t m = 0; m < kMemberCount; ++m)
            members[m] = Describe(kPlayerInfoMembers[m]);
        plat::NrbfWriter w;
        w.Header(kRecordId);
        w.Library(kLibraryId, PlayerInfoCodec::kLibraryName);
        // The class carries the id that the header names as the root, and points to the library by
        // its id.
        w.ClassWithMembersAndTypes(kRecordId, "PlayerInfo", members, kLibraryId);
        return w.Take();
    }();
    return prefix;
}

// File text in a message: bounded and printable.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second. Either way they become a question mark, as a line break does.
    for (char c : s.substr(0, 64))
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (s.size() > 64) out += "...";
    return out + "\"";
}

// An exact, case-sensitive match. The index returned also serves for the caller's table of members
// already seen; -1 means the name is not one of ours.
int FindMember(std::string_view name) {
    for (size_t m = 0; m < kMemberCount; ++m)
        if (kPlayerInfoMembers[m].name == name) return static_cast<int>(m);
    return -1;
}

// Sets one member from its value in the file; the types must be the ones the game writes.
class Mapper {
  public:
    // Both are kept by reference, so the message and the record must outlive the mapper.
    Mapper(const plat::NrbfMessage& msg, PlayerInfo& out) : msg_(msg), out_(out) {}
    const std::string& Error() const { return error_; }

    // The member's own type picks the lambda, and with it the type demanded of the file. On false,
    // Error() holds the member's name and the reason; a scalar that fails leaves the record's
    // value as it was.
    bool Set(const PlayerInfoMember& m, const NrbfValue& v) {
        // Set first, because Fail puts this name in front of its message.
        name_ = m.name;
        return std::visit(PlayerInfoVisitor{
                              [&](bool PlayerInfo::*f) {
                                  auto bits = Primitive(v, NrbfPrimitive::Boolean, "Boolean");
                                  if (bits) out_.*f = *bits != 0;
                                  return bits.has_value();
                              },
                              [&](int32_t PlayerInfo::*f) {
                                  auto bits = Primitive(v, NrbfPrimitive::Int32, "Int32");
                                  // The value arrives in 64 bits; the low 32 are kept and read as
                                  // signed, so 0xffffffff becomes -1.
                                  if (bits)
                                      out_.*f = static_cast<int32_t>(static_cast<uint32_t>(*bits));
                                  return bits.has_value();
                              },
                              [&](plat::DateTime PlayerInfo::*f) {
                                  auto bits = Primitive(v, NrbfPrimitive::DateTime, "DateTime");
                                  if (!bits) return false;
                                  // The kind bits are not ours to interpret: the game only writes
                                  // local time.
                                  auto ticks = static_cast<int64_t>(*bits & plat::kNrbfTicksMask);
                                  // Without the kind bits the number can still exceed the greatest
                                  // date, so it is checked before a DateTime is made from it.
                                  if (ticks > plat::DateTime::kMaxTicks)
                                      return Fail("is past the last representable date");
                                  out_.*f = plat::DateTime(ticks);
                                  return true;
                              },
                              [&](std::vector<int32_t> PlayerInfo::*f) {
                                  const plat::NrbfPrimitiveArray* a;
                                  if (!Array(v, NrbfPrimitive::Int32, "Int32", a)) return false;
                                  (out_.*f).resize(a ? a->Length() : 0);
                                  // A null array has just given size 0, so the loop does not run
                                  // and the null pointer is not followed.
                                  for (size_t i = 0; i < (out_.*f).size(); ++i)
                                      (out_.*f)[i] = a->Int32At(i);
                                  return true;
                              },
                              [&](std::vector<bool> PlayerInfo::*f) {
                                  const plat::NrbfPrimitiveArray* a;
                                  if (!Array(v, NrbfPrimitive::Boolean, "Boolean", a)) return false;
                                  (out_.*f).resize(a ? a->Length() : 0);
                                  // As above, a null array leaves nothing to copy.
                                  for (size_t i = 0; i < (out_.*f).size(); ++i)
                                      (out_.*f)[i] = a->BooleanAt(i);
                                  return true;
                              },
                          },
                          m.field);
    }

  private:
    // Returns false so that a caller can record the reason and give up in one statement.
    bool Fail(const std::string& what) {
        error_ = std::string(name_) + " " + what;
        return false;
    }
    // Hands back the raw bits only if the file's type is exactly the one asked for; nothing is
    // converted between types, and each caller narrows the bits itself.
    std::optional<uint64_t> Primitive(const NrbfValue& v, NrbfPrimitive type,
                                      const char* typeName) {
        if (v.kind != NrbfValue::Kind::Primitive || v.type != type) {
            Fail(std::string("is not of type ") + typeName);
            return std::nullopt;
        }
        return v.bits;
    }
    // A null array comes out empty: the checks on the tile count deal with it.
    bool Array(const NrbfValue& v, NrbfPrimitive type, const char* typeName,
               const plat::NrbfPrimitiveArray*& out) {
        // Cleared first, so that a value that is neither null nor a reference still has no array
        // at the last test and is refused there. On success a null pointer therefore means just
        // one thing: the file holds a null.
        out = nullptr;
        if (v.kind == NrbfValue::Kind::Null) return true;
        if (v.kind == NrbfValue::Kind::Reference) out = msg_.FindArray(v.id);
        if (!out || out->type != type) return Fail(std::string("is not an array of ") + typeName);
        return true;
    }

    const plat::NrbfMessage& msg_;
    PlayerInfo& out_;
    std::string_view name_;
    std::string error_;
};

// The record in the result is a fresh default one, so when Classify assigns this over its
// argument, the values read so far are dropped.
PlayerInfoCodec::Decoded Unreadable(std::string reason) {
    PlayerInfoCodec::Decoded d;
    d.status = PlayerInfoCodec::Status::Unreadable;
    d.reason = std::move(reason);
    return d;
}

}  // namespace

namespace {

// Writes the lowest byte first whatever the machine's own byte order: 300 is 0x12c and becomes 2c
// 01 00 00.
void Store32(uint8_t* at, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    at[0] = static_cast<uint8_t>(u);
    at[1] = static_cast<uint8_t>(u >> 8);
    at[2] = static_cast<uint8_t>(u >> 16);
    at[3] = static_cast<uint8_t>(u >> 24);
}

// The whole file of a record with kTileCount tiles, laid out once by the general writer,
// and where each member's value sits in it: Encode copies it and writes the values in place.
struct Template {
    std::vector<uint8_t> bytes;
    std::array<size_t, kMemberCount> at{};  // a member's value; an array's first element
    // False sends Encode to the general writer for good, since the template is built only once.
    bool usable = false;
};

const Template& CommonTemplate() {
    static const Template t = [] {
        Template t;
        // The zero values do not matter, as Encode overwrites each of them; only the array lengths
        // shape the layout.
        PlayerInfo blank;
        blank.brickReward.assign(PlayerInfo::kTileCount, 0);
        blank.brickRewardGet.assign(PlayerInfo::kTileCount, false);
        // This has to be the general writer: Encode needs this template, so calling it here would
        // enter the static's initialization a second time.
        t.bytes = PlayerInfoCodec::EncodeWithoutShortcut(blank);
        // The same walk over the layout as ReadCommonLayout: values in member order, then
        // the arrays in member order, each after its 10-byte header.
        const size_t tiles = static_cast<size_t>(PlayerInfo::kTileCount);
        size_t at = Prefix().size();
        // Notes where the value starts, past its header, then moves on to the end of the value.
        auto place = [&](size_t m, size_t header, size_t width) {
            t.at[m] = at + header;
            at += header + width;
        };
        // The prefix is 349 bytes, so firstLogin sits at 349 and gold at 350. An array has only
        // its reference here, one type byte and a four-byte id; its entry in the table is filled
        // by the next loop.
        for (size_t m = 0; m < kMemberCount; ++m)
            std::visit(PlayerInfoVisitor{
                           [&](bool PlayerInfo::*) { place(m, 0, 1); },
                           [&](int32_t PlayerInfo::*) { place(m, 0, 4); },
                           [&](plat::DateTime PlayerInfo::*) { place(m, 0, 8); },
                           [&](auto) { at += 5; },  // the reference to the array
                       },
                       kPlayerInfoMembers[m].field);
        // The values take 67 bytes, so brickReward's elements start at 349 + 67 + 10 = 426, and
        // brickRewardGet's at 426 + 112 + 10 = 548.
        for (size_t m = 0; m < kMemberCount; ++m)
            std::visit(PlayerInfoVisitor{
                           [&](std::vector<int32_t> PlayerInfo::*) { place(m, 10, 4 * tiles); },
                           [&](std::vector<bool> PlayerInfo::*) { place(m, 10, tiles); },
                           [&](auto) {},
                       },
                       kPlayerInfoMembers[m].field);
        // The walk ends just before the end record, or the layout is not the one walked.
        t.usable = at + 1 == t.bytes.size();
        // For 28 tiles the walk ends at 548 + 28 = 576, and the end record makes it 577.
        return t;
    }();
    return t;
}

}  // namespace

std::vector<uint8_t> PlayerInfoCodec::Encode(const PlayerInfo& p) {
    const size_t tiles = static_cast<size_t>(PlayerInfo::kTileCount);
    const Template& t = CommonTemplate();
    // The image has room for exactly this many elements and states that length in its array
    // headers, so an array of another length cannot be written into it.
    if (!t.usable || p.brickReward.size() != tiles || p.brickRewardGet.size() != tiles)
        return EncodeWithoutShortcut(p);
    // A copy for each call; the shared image itself stays unchanged.
    std::vector<uint8_t> out = t.bytes;
    uint8_t* b = out.data();
    for (size_t m = 0; m < kMemberCount; ++m) {
        // Taken afresh for each member, so the array lambdas are free to move it forward.
        uint8_t* at = b + t.at[m];
        std::visit(PlayerInfoVisitor{
                       [&](bool PlayerInfo::*f) { *at = p.*f ? 1 : 0; },
                       [&](int32_t PlayerInfo::*f) { Store32(at, p.*f); },
                       [&](plat::DateTime PlayerInfo::*f) {
                           // The ticks fill the low bits and the local kind goes in the bits above
                           // them, as the general writer's path also does.
                           const uint64_t v =
                               static_cast<uint64_t>((p.*f).Ticks()) | plat::kNrbfKindLocal;
                           // Low half first, then the high half, which together make one
                           // little-endian 64-bit number.
                           Store32(at, static_cast<int32_t>(static_cast<uint32_t>(v)));
                           Store32(at + 4, static_cast<int32_t>(static_cast<uint32_t>(v >> 32)));
                       },
                       [&](std::vector<int32_t> PlayerInfo::*f) {
                           for (int32_t v : p.*f) {
                               Store32(at, v);
                               at += 4;
                           }
                       },
                       [&](std::vector<bool> PlayerInfo::*f) {
                           for (bool v : p.*f)
                               *at++ = v ? 1 : 0;
                       },
                   },
                   kPlayerInfoMembers[m].field);
    }
    return out;
}

std::vector<uint8_t> PlayerInfoCodec::EncodeWithoutShortcut(const PlayerInfo& p) {
    // Goes through the members twice, because the class instance holds only references and the
    // arrays come after it as records of their own.
    const std::vector<uint8_t>& prefix = Prefix();
    plat::NrbfWriter w(prefix.size() + 80 + 5 * (p.brickReward.size() + p.brickRewardGet.size()));
    w.Raw(prefix);
    // The values, with a reference for each array; the arrays follow in the same order.
    int32_t arrayId = kFirstArrayId;
    for (const PlayerInfoMember& m : kPlayerInfoMembers)
        std::visit(
            PlayerInfoVisitor{
                [&](bool PlayerInfo::*f) { w.Boolean(p.*f); },
                [&](int32_t PlayerInfo::*f) { w.Int32(p.*f); },
                [&](plat::DateTime PlayerInfo::*f) {
                    w.DateTimeRaw(static_cast<uint64_t>((p.*f).Ticks()) | plat::kNrbfKindLocal);
                },
                [&](auto) { w.Reference(arrayId++); },
            },
            m.field);
    // Starts again from the same id, so each array is written under the number its reference gave:
    // 3 for brickReward, 4 for brickRewardGet.
    arrayId = kFirstArrayId;
    for (const PlayerInfoMember& m : kPlayerInfoMembers)
        std::visit(PlayerInfoVisitor{
                       [&](std::vector<int32_t> PlayerInfo::*f) { w.ArrayInt32(arrayId++, p.*f); },
                       [&](std::vector<bool> PlayerInfo::*f) { w.ArrayBoolean(arrayId++, p.*f); },
                       [&](auto) {},
                   },
                   m.field);
    w.End();
    return w.Take();
}

namespace {

// The reverse of Store32. It checks no bounds: the caller must know that four bytes are there.
uint32_t Load32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The one layout that the game and the runtime's serializer write, read straight off the
// bytes. Anything else, or anything the general reader would refuse, is left to it.
bool ReadCommonLayout(std::span<const uint8_t> in, PlayerInfo& r) {
    // Values go into the record as they are read, so after a false the record may be half filled
    // and must be thrown away. No reason is given either; the general reader finds one.
    const std::vector<uint8_t>& prefix = Prefix();
    // One type byte and four 32-bit numbers.
    constexpr size_t kHeader = 17;
    // The 6 is a type byte, a four-byte id and one length byte, which is enough for a name shorter
    // than 128 characters. That puts the class record at 17 + 6 + 59 = 82 and makes it 349 - 82 =
    // 267 bytes long.
    const size_t classOffset = kHeader + 6 + PlayerInfoCodec::kLibraryName.size();
    const size_t classLength = prefix.size() - classOffset;
    const uint8_t* p = in.data();
    size_t left = in.size();
    // Moves on without a check: left is unsigned and would wrap, so the length must be tested
    // before each use.
    auto take = [&](size_t n) {
        const uint8_t* at = p;
        p += n;
        left -= n;
        return at;
    };
    // The 5 more bytes are the library's type and id, read just below. The size is tested first so
    // that memcmp stays inside the input.
    if (left < kHeader + 5 || std::memcmp(p, prefix.data(), kHeader) != 0) return false;
    take(kHeader);
    // The library record, under any name.
    if (p[0] != static_cast<uint8_t>(plat::NrbfRecord::BinaryLibrary) ||
        Load32(p + 1) != kLibraryId)
        return false;
    take(5);
    // The length comes in groups of seven bits, lowest first, and a set high bit says that another
    // byte follows: c8 01 is 72 + (1 << 7) = 200. A fifth byte has to be the last.
    uint64_t nameLength = 0;
    for (int i = 0;; ++i) {
        if (left == 0 || i == 5) return false;
        uint8_t b = *take(1);
        nameLength |= uint64_t{b & 0x7fu} << (7 * i);
        if (!(b & 0x80)) break;
    }
    // Compared with what is left before skipping, so a length larger than the file cannot carry
    // the pointer past its end.
    if (nameLength > 0x7fffffff || nameLength > left) return false;
    take(nameLength);
    // 67: the member values, from firstLogin to hasRateUs.
    if (left < classLength + 67 || std::memcmp(p, prefix.data() + classOffset, classLength) != 0)
        return false;
    // The class record matched byte for byte, so the names, types and order of the members are
    // ours and the values can be read without looking at names again.
    take(classLength);

    int32_t arrayId = kFirstArrayId;
    bool ok = true;
    // Five booleans, nine 32-bit numbers, two dates of 8 bytes and two references of 5 make 5 + 36
    // + 16 + 10 = 67, the size already checked, so these reads need no tests of their own.
    for (const PlayerInfoMember& m : kPlayerInfoMembers)
        std::visit(
            PlayerInfoVisitor{
                [&](bool PlayerInfo::*f) { r.*f = *take(1) != 0; },
                [&](int32_t PlayerInfo::*f) { r.*f = static_cast<int32_t>(Load32(take(4))); },
                [&](plat::DateTime PlayerInfo::*f) {
                    const uint8_t* at = take(8);
                    auto ticks = static_cast<int64_t>(
                        (Load32(at) | uint64_t{Load32(at + 4)} << 32) & plat::kNrbfTicksMask);
                    // A date out of range only clears the flag; the loop goes on and the result is
                    // refused after it.
                    ok = ok && ticks <= plat::DateTime::kMaxTicks;
                    r.*f = plat::DateTime(ticks);
                },
                [&](auto) {
                    const uint8_t* at = take(5);
                    // The references must name ids 3 and 4 in turn, since the arrays below are
                    // expected under those numbers.
                    ok = ok && at[0] == static_cast<uint8_t>(plat::NrbfRecord::MemberReference) &&
                         Load32(at + 1) == static_cast<uint32_t>(arrayId++);
                },
            },
            m.field);
    if (!ok) return false;

    // The arrays in member order, then the end record.
    arrayId = kFirstArrayId;
    // Checks and skips an array's 10 bytes: type, id at 1, length at 5, element type at 9. It
    // returns the length, or nothing if the array is not the expected one or does not fit.
    auto header = [&](NrbfPrimitive type, size_t elementSize) -> std::optional<size_t> {
        if (left < 10 || p[0] != static_cast<uint8_t>(plat::NrbfRecord::ArraySinglePrimitive) ||
            Load32(p + 1) != static_cast<uint32_t>(arrayId++) || p[9] != static_cast<uint8_t>(type))
            return std::nullopt;
        uint32_t length = Load32(p + 5);
        // Multiplied in 64 bits so that the product cannot wrap. As the elements must be present
        // in the file, a huge length is refused before the caller resizes a vector to it; 28
        // numbers need 112 more bytes.
        if (length > 0x7fffffff || uint64_t{length} * elementSize > left - 10) return std::nullopt;
        take(10);
        return length;
    };
    for (const PlayerInfoMember& m : kPlayerInfoMembers)
        std::visit(PlayerInfoVisitor{
                       [&](std::vector<int32_t> PlayerInfo::*f) {
                           // After a failed array the header is not tried again, so the flag stays
                           // false to the end.
                           auto length = ok ? header(NrbfPrimitive::Int32, 4) : std::nullopt;
                           ok = length.has_value();
                           if (!ok) return;
                           (r.*f).resize(*length);
                           for (int32_t& v : r.*f)
                               v = static_cast<int32_t>(Load32(take(4)));
                       },
                       [&](std::vector<bool> PlayerInfo::*f) {
                           auto length = ok ? header(NrbfPrimitive::Boolean, 1) : std::nullopt;
                           ok = length.has_value();
                           if (!ok) return;
                           const uint8_t* at = take(*length);
                           (r.*f).assign(at, at + *length);  // nonzero is true
                       },
                       [&](auto) {},
                   },
                   m.field);
    // Only the end record's first byte is required; whatever follows it is ignored.
    return ok && left >= 1 && p[0] == static_cast<uint8_t>(plat::NrbfRecord::MessageEnd);
}

// What the game does with a PlayerInfo read from the file.
void Classify(PlayerInfoCodec::Decoded& d) {
    using Status = PlayerInfoCodec::Status;
    // Too many entries are accepted, only too few are not. brickReward is tested first, so a
    // record with both arrays short counts as Outdated and keeps its values.
    const size_t tiles = static_cast<size_t>(PlayerInfo::kTileCount);
    if (d.record.brickReward.size() < tiles) {
        d.status = Status::Outdated;
        d.reason = "brickReward has " + std::to_string(d.record.brickReward.size()) +
                   " entries, fewer than " + std::to_string(tiles);
    } else if (d.record.brickRewardGet.size() < tiles) {
        // The game reads a collected flag for every tile: a shorter array is no usable record.
        d = Unreadable("brickRewardGet has " + std::to_string(d.record.brickRewardGet.size()) +
                       " entries, fewer than " + std::to_string(tiles));
    } else {
        d.status = Status::Record;
    }
}

}  // namespace

PlayerInfoCodec::Decoded PlayerInfoCodec::Decode(std::span<const uint8_t> bytes,
                                                 const PlayerInfo& defaults) {
    // Starts from zeros and not from the defaults: the quick layout holds every member, so nothing
    // can be missing.
    Decoded d;
    // A half-filled record is dropped here, and the general path begins again from the first byte.
    if (!ReadCommonLayout(bytes, d.record)) return DecodeWithoutShortcut(bytes, defaults);
    Classify(d);
    return d;
}

PlayerInfoCodec::Decoded PlayerInfoCodec::DecodeWithoutShortcut(std::span<const uint8_t> bytes,
                                                                const PlayerInfo& defaults) {
    std::string error;
    std::optional<plat::NrbfMessage> msg = plat::NrbfReader::Read(bytes, &error);
    if (!msg) return Unreadable("not a serialized record: " + error);
    if (!msg->root) return Unreadable("the file holds no class instance");
    // Refers into the message, which has to live as long as the root is used.
    const plat::NrbfClassObject& root = *msg->root;
    // Only the class name is compared, so a file written under another library name is accepted.
    if (root.className != "PlayerInfo")
        return Unreadable("the file holds a " + Quote(root.className) + ", not a PlayerInfo");

    Decoded d;
    // The defaults go in first and the file's values over them, so a member the file lacks keeps
    // its default: with a first-start record, a missing energy stays 50.
    d.record = defaults;
    Mapper mapper(*msg, d.record);
    // Serves twice: to refuse a member that appears again, and to list the missing ones
    // afterwards.
    std::array<bool, kMemberCount> seen{};
    for (size_t i = 0; i < root.memberNames.size(); ++i) {
        int m = FindMember(root.memberNames[i]);
        if (m < 0) continue;  // a member of another version: not ours
        const PlayerInfoMember& member = kPlayerInfoMembers[m];
        if (seen[m]) return Unreadable(std::string(member.name) + " appears twice");
        seen[m] = true;
        // The first bad value ends the reading, and the members already set are not returned.
        if (!mapper.Set(member, root.values[i])) return Unreadable(mapper.Error());
    }
    // The names listed are views of the constant table, not of the message, so they stay valid
    // after this returns.
    for (size_t m = 0; m < kMemberCount; ++m)
        if (!seen[m]) d.missing.push_back(kPlayerInfoMembers[m].name);
    // Missing members are no error by themselves. If brickReward is absent, the length judged here
    // is that of the default array.
    Classify(d);
    return d;
}
