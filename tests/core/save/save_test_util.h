/*
 * Supplies records at the middle and the ends of their ranges, and a second way to encode them
 * that does not pass through PlayerInfoCodec. Standard turns a record into a Message, a list of
 * member descriptions paired with functions that write their values. A caller can then add, drop
 * or replace members, and Build plays the list into an NRBF stream. Nothing checks that the result
 * is well formed, so broken streams can be made on purpose.
 */
#pragma once
// Records and hand-made messages shared by the save tests.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/player_info.h"
#include "core/player_info_codec.h"
#include "platform/pure/nrbf_writer.h"

namespace save_test {

// The fields must form a real date, since the result of FromCivil is dereferenced unchecked.
inline plat::DateTime At(int y, int mo, int d, int h, int mi, int s, int tick = 0) {
    return *plat::DateTime::FromCivil({y, mo, d, h, mi, s, tick});
}

// A record in the middle of a game.
inline PlayerInfo Typical() {
    // NewRecord must already have sized both lists to kTileCount, as the loop below assigns by
    // index. The odd tick count gives the time a fraction of a second, which a codec that rounds
    // would lose.
    PlayerInfo p = PlayerInfo::NewRecord(At(2024, 3, 1, 9, 15, 42, 1234567), 8);
    p.firstLogin = false;
    p.gold = 123456;
    p.cash = 9876;
    p.energy = 37;
    p.totalWasteEnergy = 4321;
    p.gameTimes = 12;
    p.step = 17;
    p.sceneIndex = 2;
    p.nextsigninDay = 3;
    for (int i = 0; i < PlayerInfo::kTileCount; ++i) {
        // The cycles of 4 and 3 drift against each other, so all four kinds occur with the flag
        // set and clear: tile 3 has kind 3 and is set, tile 7 has kind 3 and is not.
        p.brickReward[i] = i % 4;
        p.brickRewardGet[i] = i % 3 == 0;
    }
    p.showExchange = true;
    return p;
}

// The ends of every range, every flag set.
inline PlayerInfo Extremes(bool high) {
    PlayerInfo p;
    const int32_t v =
        high ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    p.firstLogin = p.soundOn = p.musicOn = p.showExchange = p.hasRateUs = high;
    p.gold = p.cash = p.energy = p.totalWasteEnergy = p.gameTimes = v;
    p.step = p.sceneIndex = p.stepToGetExtraBonus = p.nextsigninDay = v;
    // The two dates take opposite ends, so a codec that swaps them is noticed.
    p.lastSigninDate = plat::DateTime(high ? plat::DateTime::kMaxTicks : 0);
    p.lastRevertEnergyDate = plat::DateTime(high ? 0 : plat::DateTime::kMaxTicks);
    // assign also sets the length; this record does not come from NewRecord.
    p.brickReward.assign(PlayerInfo::kTileCount, v);
    p.brickRewardGet.assign(PlayerInfo::kTileCount, high);
    return p;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // The stream closes on return, so a caller can load the file straight away.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path DataFile(const std::string& name) {
    // Found from the source tree, so the tests do not depend on the working directory.
    return std::filesystem::path(PAWNROLL_SOURCE_DIR) / "tests/core/save/data" / name;
}

// A PlayerInfo message built member by member, so that a case can drop, add or change some.
struct Message {
    using Write = std::function<void(plat::NrbfWriter&)>;
    std::string className = "PlayerInfo";
    // Deliberately a foreign name: reading a record must not hinge on the library it claims to
    // come from.
    std::string library =
        "Some.Other.Assembly, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null";
    // Written both in the header and in the class record, which keeps the two in step when a case
    // changes it.
    int32_t rootId = 1;
    std::vector<plat::NrbfWriter::Member> members;
    std::vector<Write> values;  // one per member
    std::vector<Write> before;  // top-level records ahead of the class record
    std::vector<Write> after;   // top-level records behind it

    // Members and values are matched by index, so they must grow and shrink together.
    void Add(plat::NrbfWriter::Member m, Write value) {
        members.push_back(m);
        values.push_back(std::move(value));
    }
    // Removes the first match; an unknown name changes nothing. An array's own record stays in
    // after, even when the member that refers to it is dropped.
    void Drop(std::string_view name) {
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i].name == name) {
                members.erase(members.begin() + static_cast<long>(i));
                values.erase(values.begin() + static_cast<long>(i));
                return;
            }
    }
    // Keeps the member's place and its stored name, whatever name m carries; type and value
    // change.
    void Replace(std::string_view name, plat::NrbfWriter::Member m, Write value) {
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i].name == name) {
                m.name = members[i].name;
                members[i] = m;
                values[i] = std::move(value);
            }
    }
    std::vector<uint8_t> Build() const {
        plat::NrbfWriter w;
        w.Header(rootId);
        // Id 2 is the library's; the class record below names it again as its last argument. With
        // the default root 1, the arrays in Standard follow as 3 and 4.
        w.Library(2, library);
        for (const Write& f : before)
            f(w);
        // The class record lists all names and types first. The values follow without names, so
        // their order alone ties them to their members.
        w.ClassWithMembersAndTypes(rootId, className, members, 2);
        for (const Write& f : values)
            f(w);
        for (const Write& f : after)
            f(w);
        w.End();
        return w.Take();
    }
};

inline plat::NrbfWriter::Member Prim(std::string_view name, plat::NrbfPrimitive p) {
    return {name, plat::NrbfBinaryType::Primitive, p};
}
inline plat::NrbfWriter::Member PrimArray(std::string_view name, plat::NrbfPrimitive p) {
    return {name, plat::NrbfBinaryType::PrimitiveArray, p};
}

// The record as the game's serializer lays it out, under another library name.
inline Message Standard(const PlayerInfo& p) {
    using plat::NrbfPrimitive;
    using plat::NrbfWriter;
    Message m;
    // These helpers capture by value, so the Message may outlive the record it was made from.
    auto b = [](bool v) { return [v](NrbfWriter& w) { w.Boolean(v); }; };
    auto i = [](int32_t v) { return [v](NrbfWriter& w) { w.Int32(v); }; };
    auto d = [](plat::DateTime t) {
        return [t](NrbfWriter& w) {
            // The kind shares one 64-bit number with the ticks, hence the OR.
            w.DateTimeRaw(static_cast<uint64_t>(t.Ticks()) | plat::kNrbfKindLocal);
        };
    };
    auto ref = [](int32_t id) { return [id](NrbfWriter& w) { w.Reference(id); }; };
    m.Add(Prim("firstLogin", NrbfPrimitive::Boolean), b(p.firstLogin));
    m.Add(Prim("gold", NrbfPrimitive::Int32), i(p.gold));
    m.Add(Prim("cash", NrbfPrimitive::Int32), i(p.cash));
    m.Add(Prim("energy", NrbfPrimitive::Int32), i(p.energy));
    m.Add(Prim("totalWasteEnergy", NrbfPrimitive::Int32), i(p.totalWasteEnergy));
    m.Add(Prim("gameTimes", NrbfPrimitive::Int32), i(p.gameTimes));
    m.Add(Prim("step", NrbfPrimitive::Int32), i(p.step));
    m.Add(Prim("sceneIndex", NrbfPrimitive::Int32), i(p.sceneIndex));
    m.Add(Prim("stepToGetExtraBonus", NrbfPrimitive::Int32), i(p.stepToGetExtraBonus));
    m.Add(Prim("nextsigninDay", NrbfPrimitive::Int32), i(p.nextsigninDay));
    m.Add(Prim("lastSigninDate", NrbfPrimitive::DateTime), d(p.lastSigninDate));
    m.Add(Prim("lastRevertEnergyDate", NrbfPrimitive::DateTime), d(p.lastRevertEnergyDate));
    // Arrays are not written in place: the member holds a reference, and the array with that id
    // comes behind the class record.
    m.Add(PrimArray("brickReward", NrbfPrimitive::Int32), ref(3));
    m.Add(PrimArray("brickRewardGet", NrbfPrimitive::Boolean), ref(4));
    m.Add(Prim("soundOn", NrbfPrimitive::Boolean), b(p.soundOn));
    m.Add(Prim("musicOn", NrbfPrimitive::Boolean), b(p.musicOn));
    m.Add(Prim("showExchange", NrbfPrimitive::Boolean), b(p.showExchange));
    m.Add(Prim("hasRateUs", NrbfPrimitive::Boolean), b(p.hasRateUs));
    // Copies, for the functions below run as late as Build.
    std::vector<int32_t> kinds = p.brickReward;
    std::vector<bool> got = p.brickRewardGet;
    m.after.push_back([kinds](NrbfWriter& w) { w.ArrayInt32(3, kinds); });
    m.after.push_back([got](NrbfWriter& w) { w.ArrayBoolean(4, got); });
    return m;
}

}  // namespace save_test
