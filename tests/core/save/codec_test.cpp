/*
 * Checks that a PlayerInfo survives encoding and decoding, and that the decoder sorts foreign,
 * damaged and outdated files correctly. Streams come from Encode, from a stored file of mono's
 * serializer, or from a Message: save_test::Standard lays out a record, the test changes its
 * members, values or surrounding objects, and Build gives the bytes. Nearly all of them are read
 * through DecodeBothWays, so each case also holds the shortcut and the general reader to the same
 * answer. Members a stream lacks are filled from the defaults passed in.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/player_info_codec.h"
#include "tests/core/save/save_test_util.h"

using plat::NrbfPrimitive;
using plat::NrbfWriter;
using save_test::At;
using save_test::Message;
using save_test::Prim;
using save_test::PrimArray;
using Status = PlayerInfoCodec::Status;

namespace {

// The fallback record for decoding. Time and countdown are fixed, so two calls give equal records
// and a test can take expected values from a second call.
PlayerInfo Defaults() {
    return PlayerInfo::NewRecord(At(2030, 6, 15, 12, 0, 0), 11);
}

// Decodes through the shortcut for the common layout and through the general reader alone;
// the two must agree in everything.
PlayerInfoCodec::Decoded DecodeBothWays(std::span<const uint8_t> bytes,
                                        const PlayerInfo& defaults) {
    PlayerInfoCodec::Decoded d = PlayerInfoCodec::Decode(bytes, defaults);
    PlayerInfoCodec::Decoded g = PlayerInfoCodec::DecodeWithoutShortcut(bytes, defaults);
    // EXPECT rather than ASSERT: a disagreement is reported and the result still goes back to the
    // caller for its own checks.
    EXPECT_EQ(d.status, g.status);
    EXPECT_EQ(d.record, g.record);
    EXPECT_EQ(d.reason, g.reason);
    EXPECT_EQ(d.missing, g.missing);
    return d;
}

// What tests/core/save/data/binaryformatter_extremes.bin holds: written by mono's BinaryFormatter
// (581 bytes: its library name "NrbfPeer, Version=0.0.0.0, ..." has 63 characters).
PlayerInfo MonoExtremes() {
    PlayerInfo p;
    p.firstLogin = true;
    p.gold = INT32_MIN;
    p.cash = INT32_MAX;
    p.energy = 50;
    p.totalWasteEnergy = 7;
    p.gameTimes = 3;
    p.step = 27;
    p.sceneIndex = 3;
    p.stepToGetExtraBonus = 9;
    p.nextsigninDay = 6;
    // The first and the last tick a date can hold.
    p.lastSigninDate = plat::DateTime(0);
    p.lastRevertEnergyDate = plat::DateTime(plat::DateTime::kMaxTicks);
    for (int i = 0; i < 28; ++i) {
        p.brickReward.push_back(i % 4);
        p.brickRewardGet.push_back(i % 2 == 0);
    }
    // The last element of each array breaks the pattern: the loop gave 27 % 4 = 3 and, 27 being
    // odd, false. A reader that stops one short or repeats the pattern is noticed.
    p.brickReward[27] = INT32_MIN;
    p.brickRewardGet[27] = true;
    p.soundOn = true;
    p.musicOn = false;
    p.showExchange = true;
    p.hasRateUs = true;
    return p;
}

}  // namespace

TEST(PlayerInfo, FirstStartRecord) {
    // Five seconds into a new year, so going back one day for the sign-in also crosses the month
    // and the year.
    plat::DateTime now = At(2024, 1, 1, 0, 0, 5);
    PlayerInfo p = PlayerInfo::NewRecord(now, 6);
    EXPECT_TRUE(p.firstLogin);
    EXPECT_EQ(p.energy, 50);
    EXPECT_EQ(p.gold, 0);
    EXPECT_EQ(p.cash, 0);
    EXPECT_EQ(p.nextsigninDay, 0);
    EXPECT_EQ(p.stepToGetExtraBonus, 6);
    EXPECT_EQ(p.brickReward, std::vector<int32_t>(28, 0));
    EXPECT_EQ(p.brickRewardGet, std::vector<bool>(28, false));
    EXPECT_TRUE(p.soundOn && p.musicOn);
    EXPECT_FALSE(p.showExchange || p.hasRateUs);
    // The sign-in is due at once; the refill clock ticks in one second.
    EXPECT_EQ(p.lastSigninDate, At(2023, 12, 31, 0, 0, 5));
    // An energy interval lasts 900 seconds; an anchor 899 seconds back leaves one second until the
    // first point.
    EXPECT_EQ(p.lastRevertEnergyDate.SecondsUntil(now), 899.0);
}

TEST(PlayerInfoCodec, RoundTripsEveryMemberToTheTick) {
    const PlayerInfo cases[] = {save_test::Typical(), save_test::Extremes(false),
                                save_test::Extremes(true), Defaults()};
    for (const PlayerInfo& p : cases) {
        std::vector<uint8_t> bytes = PlayerInfoCodec::Encode(p);
        // Every number, date and flag has a fixed width and all four records have 28 tiles, so the
        // size does not depend on the values.
        EXPECT_EQ(bytes.size(), 577u);
        // A blank record serves as the fallback instead of Defaults(), which is itself one of the
        // cases and would hide a member that was not read.
        PlayerInfoCodec::Decoded d = DecodeBothWays(bytes, PlayerInfo{});
        ASSERT_EQ(d.status, Status::Record) << d.reason;
        EXPECT_EQ(d.record, p);
        EXPECT_TRUE(d.missing.empty());
    }
}

TEST(PlayerInfoCodec, ThePreparedImageWritesWhatTheGeneralWriterLaysOut) {
    PlayerInfo flags = save_test::Typical();
    // Sets tiles 1, 4, 7 and so on, a pattern that shows a flag written to the wrong place.
    for (size_t i = 0; i < flags.brickRewardGet.size(); ++i)
        flags.brickRewardGet[i] = i % 3 == 1;
    PlayerInfo longer = save_test::Typical();  // other tile counts take the general writer
    longer.brickReward.assign(40, 3);
    longer.brickRewardGet.assign(40, true);
    // 28 tile kinds but only 27 flags: the two counts are written separately and must not be taken
    // from one another.
    PlayerInfo uneven = save_test::Typical();
    uneven.brickRewardGet.pop_back();
    for (const PlayerInfo& p :
         {save_test::Typical(), save_test::Extremes(false), save_test::Extremes(true), Defaults(),
          MonoExtremes(), flags, longer, uneven})
        EXPECT_EQ(PlayerInfoCodec::Encode(p), PlayerInfoCodec::EncodeWithoutShortcut(p));
}

TEST(PlayerInfoCodec, MatchesTheRuntimeSerializerByteForByte) {
    std::vector<uint8_t> theirs =
        save_test::ReadBytes(save_test::DataFile("binaryformatter_extremes.bin"));
    // The offsets used further down hold only for a file of exactly this size.
    ASSERT_EQ(theirs.size(), 581u);
    PlayerInfoCodec::Decoded d = DecodeBothWays(theirs, Defaults());
    ASSERT_EQ(d.status, Status::Record) << d.reason;
    EXPECT_EQ(d.record, MonoExtremes());

    // Ours differs only in the library record: 17 header bytes, then 6 + name length.
    std::vector<uint8_t> ours = PlayerInfoCodec::Encode(MonoExtremes());
    // The 6 bytes are the record type, a four-byte id and a one-byte name length, which suffices
    // for names under 128 characters.
    const size_t theirLibrary = 6 + 63, ourLibrary = 6 + PlayerInfoCodec::kLibraryName.size();
    // Without its library record their file has 581 - 69 = 512 bytes. Ours has 577 in all, which
    // leaves 65 for the library: 6 and a name of 59.
    ASSERT_EQ(ours.size(), theirs.size() - theirLibrary + ourLibrary);
    EXPECT_TRUE(std::equal(ours.begin(), ours.begin() + 17, theirs.begin()));
    // The library records differ in length, so the tails are compared from different offsets.
    EXPECT_TRUE(
        std::equal(ours.begin() + 17 + ourLibrary, ours.end(), theirs.begin() + 17 + theirLibrary));
}

TEST(PlayerInfoCodec, RefusesAFileCutShortAnywhere) {
    for (const auto& bytes :
         {PlayerInfoCodec::Encode(save_test::Typical()),
          save_test::ReadBytes(save_test::DataFile("binaryformatter_extremes.bin"))}) {
        // Runs from the empty file to one that lacks only its last byte, the end record. Even that
        // last one must be refused, although all members are there.
        for (size_t n = 0; n < bytes.size(); ++n) {
            PlayerInfoCodec::Decoded d = DecodeBothWays(std::span(bytes.data(), n), Defaults());
            ASSERT_EQ(d.status, Status::Unreadable) << "cut to " << n;
            EXPECT_FALSE(d.reason.empty());
        }
    }
}

TEST(PlayerInfoCodec, IgnoresWhatFollowsTheEndRecord) {
    PlayerInfo p = save_test::Typical();
    // The trailing noise comes from a fixed seed, so a failure can be repeated.
    std::vector<uint8_t> bytes = PlayerInfoCodec::Encode(p);
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i)
        bytes.push_back(static_cast<uint8_t>(rng()));
    PlayerInfoCodec::Decoded d = DecodeBothWays(bytes, Defaults());
    ASSERT_EQ(d.status, Status::Record) << d.reason;
    EXPECT_EQ(d.record, p);
}

// The game on phones rewrites the file in place without truncating it: a record with 28
// tiles over the file of a version that had more leaves that file's tail behind.
TEST(PlayerInfoCodec, ReadsA28TileRecordOverAnOldLongerFile) {
    PlayerInfo old = save_test::Typical();
    old.brickReward.assign(40, 3);
    old.brickRewardGet.assign(40, true);
    // Twelve more tiles take 12 * 4 bytes for the kinds and 12 for the flags, so this file is 60
    // bytes longer than a 28-tile one.
    std::vector<uint8_t> file = PlayerInfoCodec::Encode(old);
    PlayerInfo now = save_test::Extremes(true);
    std::vector<uint8_t> record = PlayerInfoCodec::Encode(now);
    // The copy below writes into `file` without growing it, so the new record has to fit; being
    // shorter, it leaves the old tail in place.
    ASSERT_GT(file.size(), record.size());
    std::copy(record.begin(), record.end(), file.begin());

    PlayerInfoCodec::Decoded d = DecodeBothWays(file, Defaults());
    ASSERT_EQ(d.status, Status::Record) << d.reason;
    EXPECT_EQ(d.record, now);
}

TEST(PlayerInfoCodec, SkipsMembersOfOtherVersions) {
    PlayerInfo p = save_test::Typical();
    // Each Add appends a member with its value, one for each kind of value the decoder has to step
    // over without knowing the name. Values written as references are defined after the record,
    // under the same ids.
    Message m = save_test::Standard(p);
    m.Add(Prim("bonusMultiplier", NrbfPrimitive::Double), [](NrbfWriter& w) { w.Int64(0); });
    m.Add({"playerName", plat::NrbfBinaryType::String}, [](NrbfWriter& w) { w.String(10, "Ann"); });
    m.Add(PrimArray("history", NrbfPrimitive::Int64), [](NrbfWriter& w) { w.Reference(11); });
    m.Add({"friend", plat::NrbfBinaryType::Class, NrbfPrimitive::Null, "Friend", 2},
          [](NrbfWriter& w) { w.Reference(12); });
    m.Add({"items", plat::NrbfBinaryType::ObjectArray}, [](NrbfWriter& w) { w.Reference(13); });
    m.Add({"lastChar", plat::NrbfBinaryType::Primitive, NrbfPrimitive::Char}, [](NrbfWriter& w) {
        // One character in three bytes of UTF-8, the euro sign. A reader that took a Char for a
        // single byte would lose its place in everything that follows.
        w.Raw(std::vector<uint8_t>{0xe2, 0x82, 0xac});
    });
    m.after.push_back([](NrbfWriter& w) {
        w.ArraySinglePrimitiveHeader(11, NrbfPrimitive::Int64, 2);
        w.Int64(1);
        w.Int64(2);
        NrbfWriter::Member name = {"name", plat::NrbfBinaryType::String};
        // An object of an unknown class; its only member, the string 14, follows directly as its
        // value.
        w.ClassWithMembersAndTypes(12, "Friend", std::span(&name, 1), 2);
        w.String(14, "Bo");
        // The 300 elements are written in fewer records: "sword", 255 nulls, one null, a
        // reference, a boxed number and 41 nulls, or 1 + 255 + 1 + 1 + 1 + 41. The reader must
        // count elements, not records.
        w.ArraySingleObjectHeader(13, 300);
        w.String(15, "sword");
        w.NullMultiple256(255);
        w.Null();
        // Points at the string inside the Friend object, so ids within skipped objects have to be
        // known as well.
        w.Reference(14);
        w.PrimitiveTyped(NrbfPrimitive::Int32);
        w.Int32(5);
        w.NullMultiple256(41);
    });
    PlayerInfoCodec::Decoded d = DecodeBothWays(m.Build(), Defaults());
    ASSERT_EQ(d.status, Status::Record) << d.reason;
    EXPECT_EQ(d.record, p);
}

TEST(PlayerInfoCodec, MissingMembersKeepTheFirstStartValues) {
    PlayerInfo p = save_test::Typical();
    Message m = save_test::Standard(p);
    // A number, a date and an array, so each sort of member falls back at least once.
    m.Drop("gold");
    m.Drop("lastSigninDate");
    m.Drop("brickRewardGet");
    PlayerInfoCodec::Decoded d = DecodeBothWays(m.Build(), Defaults());
    ASSERT_EQ(d.status, Status::Record) << d.reason;
    PlayerInfo expected = p;
    expected.gold = Defaults().gold;
    expected.lastSigninDate = Defaults().lastSigninDate;
    expected.brickRewardGet = Defaults().brickRewardGet;
    EXPECT_EQ(d.record, expected);
    // A missing member is no error: the status stays Record and the names are listed, compared
    // here in order.
    EXPECT_EQ(d.missing,
              (std::vector<std::string_view>{"gold", "lastSigninDate", "brickRewardGet"}));
}

// Other layouts the format allows for the same record.
TEST(PlayerInfoCodec, ReadsTheRecordInEveryLayoutTheFormatAllows) {
    PlayerInfo p = save_test::Typical();
    struct Case {
        const char* name;
        std::function<void(Message&)> change;
    };
    // Each change alters only how the bytes are laid out, so every case must decode to the same
    // `p`.
    const std::vector<Case> cases = {
        {"a library of another assembly",
         [](Message& m) {
             m.library = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
         }},
        {"arrays ahead of the record",
         [](Message& m) {
             // The record now refers back to arrays already read instead of ahead to arrays still
             // to come.
             m.before = m.after;
             m.after.clear();
         }},
        {"arrays written inline",
         [&p](Message& m) {
             // The arrays move into the member values under ids 3 and 4; left here as well, they
             // would define both ids twice.
             m.after.clear();
             m.Replace("brickReward", PrimArray("", NrbfPrimitive::Int32),
                       [&p](NrbfWriter& w) { w.ArrayInt32(3, p.brickReward); });
             m.Replace("brickRewardGet", PrimArray("", NrbfPrimitive::Boolean),
                       [&p](NrbfWriter& w) { w.ArrayBoolean(4, p.brickRewardGet); });
         }},
        {"a general array record",
         [&p](Message& m) {
             // The same array in the longer form: id 3, the kind of array, rank 1, length 28, then
             // the element type and the elements. The id must stay 3, because the record refers to
             // it.
             m.after[0] = [&p](NrbfWriter& w) {
                 w.Byte(static_cast<uint8_t>(plat::NrbfRecord::BinaryArray));
                 w.Int32(3);
                 w.Byte(0);  // single
                 w.Int32(1);
                 w.Int32(28);
                 w.Byte(static_cast<uint8_t>(plat::NrbfBinaryType::Primitive));
                 w.Byte(static_cast<uint8_t>(NrbfPrimitive::Int32));
                 for (int32_t v : p.brickReward)
                     w.Int32(v);
             };
         }},
        {"members in another order",
         [](Message& m) {
             // Members and values are matched by position, so both lists have to be turned round
             // together.
             std::reverse(m.members.begin(), m.members.end());
             std::reverse(m.values.begin(), m.values.end());
         }},
        {"a boxed member",
         [&p](Message& m) {
             // Declared as a plain object, so the type Int32 comes with the value and not with the
             // member.
             m.Replace("gold", {"", plat::NrbfBinaryType::Object}, [&p](NrbfWriter& w) {
                 w.PrimitiveTyped(NrbfPrimitive::Int32);
                 w.Int32(p.gold);
             });
         }},
        {"dates of another kind",
         [&p](Message& m) {
             m.Replace("lastSigninDate", Prim("", NrbfPrimitive::DateTime), [&p](NrbfWriter& w) {
                 // The two bits above the 62 of the ticks hold the kind of the date. Only the
                 // ticks count, so the decoded date is unchanged.
                 w.DateTimeRaw(static_cast<uint64_t>(p.lastSigninDate.Ticks()) | uint64_t{1} << 62);
             });
         }},
        {"the root behind another instance of the class",
         [](Message& m) {
             NrbfWriter::Member gold = Prim("gold", NrbfPrimitive::Int32);
             // Captures `gold` by value, because the writer runs in Build, after this function has
             // returned. The decoy has the right class name but a gold of -1, which would show up
             // if the first match were taken.
             m.before.push_back([gold](NrbfWriter& w) {
                 w.ClassWithMembersAndTypes(9, "PlayerInfo", std::span(&gold, 1), 2);
                 w.Int32(-1);
             });
             m.rootId = 1;
         }},
    };
    for (const Case& c : cases) {
        Message m = save_test::Standard(p);
        c.change(m);
        PlayerInfoCodec::Decoded d = DecodeBothWays(m.Build(), Defaults());
        ASSERT_EQ(d.status, Status::Record) << c.name << ": " << d.reason;
        EXPECT_EQ(d.record, p) << c.name;
    }
}

TEST(PlayerInfoCodec, ReadsTheRootByItsIdThroughSharedMetadata) {
    // Object 7 is the root; it reuses the class shape of object 1, a decoy.
    PlayerInfo p = save_test::Typical();
    // The decoy holds extreme values, so reading object 1 instead of 7 cannot give `p` by chance.
    Message m = save_test::Standard(save_test::Extremes(true));
    m.rootId = 1;
    std::vector<uint8_t> bytes = m.Build();
    // The end record is a single byte; with it in place, readers would stop before object 7.
    bytes.pop_back();  // reopen after the end record
    NrbfWriter w;
    w.Raw(bytes);
    // Names no members of its own: its values must follow in exactly the order object 1 declared
    // them.
    w.ClassWithId(7, 1);
    Message values = save_test::Standard(p);
    // Positions 12 and 13 are the two tile arrays. Ids 3 and 4 already belong to the decoy's
    // arrays, so these get 23 and 24.
    values.values[12] = [](NrbfWriter& x) { x.Reference(23); };
    values.values[13] = [](NrbfWriter& x) { x.Reference(24); };
    for (const auto& f : values.values)
        f(w);
    w.ArrayInt32(23, p.brickReward);
    w.ArrayBoolean(24, p.brickRewardGet);
    w.End();
    std::vector<uint8_t> out = w.Take();
    // The root id is stored low byte first after the record type, so changing this one byte is
    // enough for an id below 256. Build wrote 1 there.
    out[1] = 7;  // the header's root id
    PlayerInfoCodec::Decoded d = DecodeBothWays(out, Defaults());
    ASSERT_EQ(d.status, Status::Record) << d.reason;
    EXPECT_EQ(d.record, p);
}

TEST(PlayerInfoCodec, SortsRecordsIntoUsableOutdatedAndUnreadable) {
    PlayerInfo p = save_test::Typical();
    // Gives a writer that runs later in Build, so the id and the length are captured by value.
    auto ints = [](int32_t id, size_t n) {
        return [id, n](NrbfWriter& w) { w.ArrayInt32(id, std::vector<int32_t>(n, 1)); };
    };
    auto bools = [](int32_t id, size_t n) {
        return [id, n](NrbfWriter& w) { w.ArrayBoolean(id, std::vector<bool>(n, true)); };
    };
    auto null = [](NrbfWriter& w) { w.Null(); };
    struct Case {
        const char* name;
        std::function<void(Message&)> change;
        Status status;
        const char* reason;  // a part of it
    };
    // 28 tiles are the least a usable record has. Too few tile kinds make it Outdated, while too
    // few collected flags, a wrong type or a broken structure make it Unreadable.
    const std::vector<Case> cases = {
        {"longer arrays",
         [&](Message& m) {
             m.after = {ints(3, 30), bools(4, 30)};
         },
         Status::Record, ""},
        {"27 tile kinds", [&](Message& m) { m.after[0] = ints(3, 27); }, Status::Outdated,
         "brickReward has 27"},
        {"short arrays of an old version",
         [&](Message& m) {
             // Both arrays are short here, and the tile kinds decide: Outdated, not Unreadable.
             m.after = {ints(3, 20), bools(4, 20)};
         },
         Status::Outdated, "brickReward"},
        {"no tile kinds",
         [&](Message& m) {
             // A null array counts as one with no entries. The array object goes as well, since
             // nothing refers to it any more.
             m.Replace("brickReward", PrimArray("", NrbfPrimitive::Int32), null);
             m.after.erase(m.after.begin());
         },
         Status::Outdated, "brickReward has 0"},
        {"27 collected flags", [&](Message& m) { m.after[1] = bools(4, 27); }, Status::Unreadable,
         "brickRewardGet has 27"},
        {"no collected flags",
         [&](Message& m) {
             m.Replace("brickRewardGet", PrimArray("", NrbfPrimitive::Boolean), null);
             m.after.pop_back();
         },
         Status::Unreadable, "brickRewardGet has 0"},
        {"another class", [](Message& m) { m.className = "Game.PlayerInfo"; }, Status::Unreadable,
         "\"Game.PlayerInfo\", not a PlayerInfo"},
        {"a member of another type",
         [](Message& m) {
             // The value 5 would fit an Int32, but the declared type must match; nothing is
             // narrowed.
             m.Replace("gold", Prim("", NrbfPrimitive::Int64), [](NrbfWriter& w) { w.Int64(5); });
         },
         Status::Unreadable, "gold is not of type Int32"},
        {"a flag that is no flag",
         [](Message& m) {
             m.Replace("soundOn", Prim("", NrbfPrimitive::Int32),
                       [](NrbfWriter& w) { w.Int32(1); });
         },
         Status::Unreadable, "soundOn is not of type Boolean"},
        {"a date past the last tick",
         [](Message& m) {
             m.Replace("lastSigninDate", Prim("", NrbfPrimitive::DateTime), [](NrbfWriter& w) {
                 // One tick beyond the largest date, with a kind set as in a real file.
                 w.DateTimeRaw(plat::kNrbfKindLocal | (plat::DateTime::kMaxTicks + 1));
             });
         },
         Status::Unreadable, "lastSigninDate is past"},
        {"tile kinds of the wrong element type", [&](Message& m) { m.after[0] = bools(3, 28); },
         Status::Unreadable, "brickReward is not an array of Int32"},
        {"tile kinds that are a text",
         [](Message& m) { m.after[0] = [](NrbfWriter& w) { w.String(3, "0000"); }; },
         Status::Unreadable, "brickReward is not an array"},
        {"a member twice",
         [](Message& m) {
             m.Add(Prim("gold", NrbfPrimitive::Int32), [](NrbfWriter& w) { w.Int32(2); });
         },
         Status::Unreadable, "gold appears twice"},
        {"a reference to nothing", [](Message& m) { m.after.pop_back(); }, Status::Unreadable,
         "reference names no object"},
    };
    for (const Case& c : cases) {
        // A fresh message each time, so no case inherits the changes of another.
        Message m = save_test::Standard(p);
        c.change(m);
        PlayerInfoCodec::Decoded d = DecodeBothWays(m.Build(), Defaults());
        // EXPECT lets the remaining cases run after a failure, and the case name tells which one
        // it was.
        EXPECT_EQ(d.status, c.status) << c.name << ": " << d.reason;
        EXPECT_NE(d.reason.find(c.reason), std::string::npos) << c.name << ": " << d.reason;
    }
}
