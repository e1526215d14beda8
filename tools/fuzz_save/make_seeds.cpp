// Writes the seed files of the save fuzzer into the folder given: records as the game and
// the runtime's serializer write them, and the odd shapes the reader must also take.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/player_info_codec.h"
#include "platform/pure/nrbf_writer.h"

namespace {

// Truncates any file of the same name, so a second run into the same folder replaces the seeds.
void Put(const std::filesystem::path& dir, const std::string& name, const std::vector<uint8_t>& b) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_save_seeds DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    PlayerInfo fresh =
        PlayerInfo::NewRecord(*plat::DateTime::FromCivil({2024, 5, 6, 7, 8, 9, 1}), 9);
    Put(dir, "first_start", PlayerInfoCodec::Encode(fresh));
    // Puts the balances at the top of the 32-bit range and the date at its last tick.
    PlayerInfo high = fresh;
    high.gold = high.cash = INT32_MAX;
    high.brickReward.assign(28, 3);
    high.brickRewardGet.assign(28, true);
    high.lastSigninDate = plat::DateTime(plat::DateTime::kMaxTicks);
    Put(dir, "high", PlayerInfoCodec::Encode(high));
    // Starts from fresh again, not high, so only the length of brickReward sets this seed apart
    // from the first.
    PlayerInfo old = fresh;
    old.brickReward.resize(12);
    Put(dir, "outdated", PlayerInfoCodec::Encode(old));

    // Unknown members, boxed values, a shared class shape, object arrays with runs of nulls.
    using plat::NrbfBinaryType;
    using plat::NrbfPrimitive;
    plat::NrbfWriter w;
    w.Header(1);
    w.Library(2, "Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    // The order here fixes the order of the values below, for both class records.
    std::vector<plat::NrbfWriter::Member> members = {
        {"gold", NrbfBinaryType::Object},
        {"name", NrbfBinaryType::String},
        {"brickReward", NrbfBinaryType::PrimitiveArray, NrbfPrimitive::Int32},
        {"items", NrbfBinaryType::ObjectArray},
        {"friend", NrbfBinaryType::Class, NrbfPrimitive::Null, "PlayerInfo", 2},
        {"when", NrbfBinaryType::Primitive, NrbfPrimitive::DateTime},
    };
    w.ClassWithMembersAndTypes(1, "PlayerInfo", members, 2);
    // gold is declared as Object, so its value must carry its own type tag before the four bytes.
    w.PrimitiveTyped(NrbfPrimitive::Int32);
    w.Int32(5);
    w.String(3, "x");
    // References 4, 5 and 6 point forward to records written after this object.
    w.Reference(4);
    w.Reference(5);
    w.Reference(6);
    w.DateTimeRaw(plat::kNrbfKindLocal | 5);
    w.ArrayInt32(4, std::vector<int32_t>(28, 1));
    // The six slots are filled by a run of three nulls, the string with id 3, one null and a boxed
    // double: 3 + 1 + 1 + 1.
    w.ArraySingleObjectHeader(5, 6);
    w.NullMultiple256(3);
    w.Reference(3);
    w.Null();
    w.PrimitiveTyped(NrbfPrimitive::Double);
    // Eight zero bytes are the double 0.0.
    w.Int64(0);
    // Object 6 borrows the member list of object 1, so only values follow: a boxed 6, four nulls
    // for name to friend, then the raw date.
    w.ClassWithId(6, 1);
    w.PrimitiveTyped(NrbfPrimitive::Int32);
    w.Int32(6);
    w.Null();
    w.Null();
    w.Null();
    w.Null();
    w.DateTimeRaw(0);
    w.End();
    Put(dir, "shapes", w.Take());
    return 0;
}
