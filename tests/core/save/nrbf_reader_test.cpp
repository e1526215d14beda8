/*
 * Feeds the record reader malformed, extreme and randomly damaged input, and holds each read to an
 * allocation budget tied to the input's size. The replaced global `operator new` adds up requested
 * bytes while a flag is up, and `CountedRead` raises that flag around a single `NrbfReader::Read`.
 * Hand-made cases are built with `NrbfWriter`, which can also emit raw bytes where a record has to
 * be wrong. The counters are shared by the whole program, so reads have to be measured one at a
 * time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "core/player_info_codec.h"
#include "platform/pure/nrbf_reader.h"
#include "platform/pure/nrbf_writer.h"
#include "tests/core/save/save_test_util.h"

// Counts what is allocated while the reader runs, to hold it to a small multiple of its input.
namespace {
// Up only inside `CountedRead`, so what the test itself or the framework allocates stays out of
// the sum.
std::atomic<bool> g_counting{false};
std::atomic<size_t> g_allocated{0};
}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// The standard library's array and container allocations come through here by default too. Freed
// memory is not subtracted, so the sum is the total requested, not the peak. A size of 0 becomes 1
// because `malloc(0)` may return null, which would look like a failure.
void* operator new(size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocated += n;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both forms of delete have to be replaced along with new, since the blocks come from `malloc`.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

using plat::NrbfBinaryType;
using plat::NrbfPrimitive;
using plat::NrbfReader;
using plat::NrbfRecord;
using plat::NrbfWriter;

namespace {

struct ReadResult {
    bool ok;
    std::string error;
    size_t allocated;
};

// The message buffer is reserved and the sum zeroed before the flag goes up, so neither this setup
// nor an earlier read counts. The flag drops before the result is built, because copying `error`
// allocates as well.
ReadResult CountedRead(const std::vector<uint8_t>& bytes) {
    std::string error;
    error.reserve(256);
    g_allocated = 0;
    g_counting = true;
    bool ok = NrbfReader::Read(bytes, &error).has_value();
    g_counting = false;
    return {ok, error, g_allocated.load()};
}

// The fixed part covers small inputs, where a per-byte limit alone would be too tight: 100 bytes
// may cost 6400 + 16384 = 22784.
size_t Budget(const std::vector<uint8_t>& bytes) {
    return 64 * bytes.size() + 16 * 1024;
}

// Declares library 2, which the class records below refer to. The root id is 1 unless a case asks
// for another.
void Start(NrbfWriter& w, int32_t root = 1) {
    w.Header(root);
    w.Library(2, "L");
}

NrbfWriter::Member Object(std::string_view name) {
    return {name, NrbfBinaryType::Object};
}

}  // namespace

TEST(NrbfReader, RefusesHostileInputQuicklyAndWithinItsMemory) {
    struct Case {
        const char* name;
        std::function<void(NrbfWriter&)> build;
        const char* error;  // a part of it
    };
    // The expected texts keep the cases apart: input refused for a reason other than the intended
    // one fails the test.
    const std::vector<Case> cases = {
        {"nothing", [](NrbfWriter&) {}, "cut short"},
        {"a header alone", [](NrbfWriter& w) { w.Header(1); }, "cut short"},
        {"another format",
         [](NrbfWriter& w) {
             w.Raw(std::vector<uint8_t>{'{', '}', 0, 0});
         },
         "no serialization header"},
        {"another version",
         [](NrbfWriter& w) {
             // The header is spelled out field by field because `Header` takes only the root id:
             // record type 0, root 1, header id -1, then major version 2 and minor 0.
             w.Byte(0);
             w.Int32(1);
             w.Int32(-1);
             w.Int32(2);
             w.Int32(0);
             w.End();
         },
         "unsupported format version"},
        {"no end record",
         [](NrbfWriter& w) {
             Start(w);
             w.ArrayInt32(1, std::vector<int32_t>{1, 2});
         },
         "cut short"},
        {"an array longer than the file",
         [](NrbfWriter& w) {
             Start(w);
             // Claims 2147483647 eight-byte numbers, about 16 GiB, and supplies one. Reserving
             // room by the claimed length would break the budget.
             w.ArraySinglePrimitiveHeader(1, NrbfPrimitive::Int64, 0x7fffffff);
             w.Int64(1);
             w.End();
         },
         "cut short"},
        {"a negative array length",
         [](NrbfWriter& w) {
             Start(w);
             w.ArraySinglePrimitiveHeader(1, NrbfPrimitive::Int32, -1);
             w.End();
         },
         "bad array length"},
        {"more members than bytes",
         [](NrbfWriter& w) {
             Start(w);
             w.Byte(static_cast<uint8_t>(NrbfRecord::ClassWithMembers));
             w.Int32(1);
             w.LengthPrefixed("C");
             w.Int32(0x7ffffff0);
             w.End();
         },
         "cut short"},
        {"a string length past 31 bits",
         [](NrbfWriter& w) {
             Start(w);
             w.Byte(static_cast<uint8_t>(NrbfRecord::BinaryObjectString));
             w.Int32(1);
             // Each byte carries seven bits of the length, lowest first, with the top bit meaning
             // that more follow. Five full groups make 35 bits, over the 31 a length may have.
             w.Raw(std::vector<uint8_t>{0xff, 0xff, 0xff, 0xff, 0x7f});
             w.End();
         },
         "bad string length"},
        {"objects nested without end",
         [](NrbfWriter& w) {
             Start(w);
             NrbfWriter::Member next = Object("next");
             w.ClassWithMembersAndTypes(1, "C", std::span(&next, 1), 2);
             // Each new object fills the single `next` member of the one before, giving 19999
             // levels in all, and the final null closes the innermost.
             for (int i = 2; i < 20000; ++i)
                 w.ClassWithId(i, 1);
             w.Null();
             w.End();
         },
         "nested too deeply"},
        {"arrays nested without end",
         [](NrbfWriter& w) {
             Start(w);
             for (int i = 1; i < 20000; ++i)
                 w.ArraySingleObjectHeader(i, 1);
             w.Null();
             w.End();
         },
         "nested too deeply"},
        {"a run of nulls past the array",
         [](NrbfWriter& w) {
             Start(w);
             w.ArraySingleObjectHeader(1, 3);
             w.NullMultiple256(4);
             w.End();
         },
         "past the end of the array"},
        {"two objects with one id",
         [](NrbfWriter& w) {
             Start(w);
             w.ArrayInt32(1, std::vector<int32_t>{1});
             w.ArrayInt32(1, std::vector<int32_t>{2});
             w.End();
         },
         "share an id"},
        {"an unknown record",
         [](NrbfWriter& w) {
             Start(w);
             // No record type has this number.
             w.Byte(0x30);
             w.End();
         },
         "unknown record type"},
        {"a remoting call",
         [](NrbfWriter& w) {
             Start(w);
             w.Byte(static_cast<uint8_t>(NrbfRecord::MethodCall));
             w.End();
         },
         "unknown record type"},
        {"an array of huge rank",
         [](NrbfWriter& w) {
             Start(w);
             w.Byte(static_cast<uint8_t>(NrbfRecord::BinaryArray));
             w.Int32(1);
             w.Byte(2);
             w.Int32(0x7fffffff);
             w.End();
         },
         "cut short"},
        {"array dimensions multiplying past 31 bits",
         [](NrbfWriter& w) {
             Start(w);
             w.Byte(static_cast<uint8_t>(NrbfRecord::BinaryArray));
             w.Int32(1);
             w.Byte(2);
             w.Int32(3);
             // The product is near 2^93, so it would overflow 64 bits as well; multiplying first
             // and checking afterwards would not be enough.
             for (int i = 0; i < 3; ++i)
                 w.Int32(0x7fffffff);
             w.Byte(static_cast<uint8_t>(NrbfBinaryType::Object));
             w.End();
         },
         "array too large"},
        {"an instance of an unknown class",
         [](NrbfWriter& w) {
             Start(w);
             w.ClassWithId(1, 99);
             w.End();
         },
         "unknown metadata"},
        {"a class of an unknown library",
         [](NrbfWriter& w) {
             Start(w);
             w.ClassWithMembersAndTypes(1, "C", {}, 77);
             w.End();
         },
         "unknown library"},
        {"a primitive of no type",
         [](NrbfWriter& w) {
             Start(w);
             NrbfWriter::Member m = {"x", NrbfBinaryType::Primitive, NrbfPrimitive::Null};
             w.ClassWithMembersAndTypes(1, "C", std::span(&m, 1), 2);
             w.End();
         },
         "not a primitive type"},
        {"a broken character",
         [](NrbfWriter& w) {
             Start(w);
             NrbfWriter::Member m = {"x", NrbfBinaryType::Primitive, NrbfPrimitive::Char};
             w.ClassWithMembersAndTypes(1, "C", std::span(&m, 1), 2);
             // 0xe2 opens a three-byte UTF-8 character, but 0x41 cannot continue one. All three
             // bytes are present, so the refusal is for the character and not for a short file.
             w.Raw(std::vector<uint8_t>{0xe2, 0x41, 0x41});
             w.End();
         },
         "bad character"},
        {"the root missing",
         [](NrbfWriter& w) {
             // Names object 5 as the root, while the only object has id 1.
             Start(w, 5);
             w.ArrayInt32(1, std::vector<int32_t>{1});
             w.End();
         },
         "root object is missing"},
    };
    for (const Case& c : cases) {
        NrbfWriter w;
        c.build(w);
        std::vector<uint8_t> bytes = w.Take();
        ReadResult r = CountedRead(bytes);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
        // Refused input is held to the budget too: an error that comes after a huge allocation
        // still fails.
        EXPECT_LE(r.allocated, Budget(bytes)) << c.name;
    }
}

// This input is valid: a single record accounts for all 2147483647 elements. Even one byte per
// element would take 2 GiB, far over the budget of a few dozen bytes of input, so the run has to
// be kept as a count.
TEST(NrbfReader, ReadsAHugeRunOfNullsWithoutAllocatingIt) {
    NrbfWriter w;
    Start(w);
    w.ArraySingleObjectHeader(1, 0x7fffffff);
    w.Byte(static_cast<uint8_t>(NrbfRecord::ObjectNullMultiple));
    w.Int32(0x7fffffff);
    w.End();
    std::vector<uint8_t> bytes = w.Take();
    ReadResult r = CountedRead(bytes);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_LE(r.allocated, Budget(bytes));
}

// A cheap fuzz pass that runs with every test build (and under the sanitizers): damaged
// records never crash the reader nor make it allocate beyond its budget.
TEST(NrbfReader, SurvivesDamagedRecords) {
    const std::vector<uint8_t> good = PlayerInfoCodec::Encode(save_test::Typical());
    // The fixed seed and plain remainders give the same edits in each run, so a reported round
    // number can be replayed.
    std::mt19937 rng(12345);
    for (int round = 0; round < 4000; ++round) {
        std::vector<uint8_t> bytes = good;
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            // An edit can remove one byte at most and there are no more than eight, so the size
            // stays above zero as long as the record starts with at least eight bytes.
            size_t at = rng() % bytes.size();
            switch (rng() % 4) {
                case 0:
                    bytes[at] = static_cast<uint8_t>(rng());
                    break;
                case 1:
                    bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
                    break;
                case 2:
                    bytes.erase(bytes.begin() + static_cast<long>(at));
                    break;
                default:
                    // Read as a little-endian 32-bit number these bytes are 2147483647, so landing
                    // on a length or count makes it huge; elsewhere they shift what follows.
                    bytes.insert(bytes.begin() + static_cast<long>(at), {0xff, 0xff, 0xff, 0x7f});
                    break;
            }
        }
        ReadResult r = CountedRead(bytes);
        ASSERT_LE(r.allocated, Budget(bytes)) << "round " << round;
        // Damage may leave a well-formed stream, for instance with only a stored number changed,
        // so success is allowed here.
        if (r.ok) {
            // Whatever was read maps to a record, or is refused with a reason.
            PlayerInfoCodec::Decoded d = PlayerInfoCodec::Decode(bytes, PlayerInfo{});
            if (d.status != PlayerInfoCodec::Status::Record) {
                EXPECT_FALSE(d.reason.empty());
            }
        }
    }
}
