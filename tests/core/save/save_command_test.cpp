/*
 * Runs the `save` command in-process and checks its exit code, its two output streams and the file
 * it leaves. `SaveCommandTest::Save` wraps `app::RunSaveCommand` with string streams, and the
 * `save_test` helpers prepare or read the file's bytes directly, so `show` and `write` can be
 * checked apart as well as against each other. In these tests 0 means done, 1 that the file could
 * not be read or written, and 2 bad usage or bad input.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "app/save_command.h"
#include "engine/log.h"
#include "platform/desktop/instance_lock_desktop.h"
#include "tests/core/save/save_test_util.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

struct CommandResult {
    int code;
    std::string out, err;
};

class SaveCommandTest : public ::testing::Test {
  protected:
    // `file_` is only a path at this point; each test decides whether anything exists there.
    void SetUp() override {
        eng::Log::Reset();
        eng::Log::SetEcho(false);
        dir_ = tmp_.Path();
        file_ = (dir_ / "data").string();
    }
    void TearDown() override { eng::Log::Reset(); }
    // `input` stands for standard input, which `write` takes its JSON from; the other calls leave
    // it empty.
    CommandResult Save(std::vector<std::string> args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        int code = app::RunSaveCommand(args, in, out, err);
        return {code, out.str(), err.str()};
    }

    testsupport::TempDir tmp_;
    fs::path dir_;
    std::string file_;
};

}  // namespace

TEST_F(SaveCommandTest, ShowsTheRecordAsJsonInMemberOrder) {
    PlayerInfo p = save_test::Typical();
    // The marks sit on the first reward and the last flag, so a reversed or shifted array would
    // show.
    p.brickReward.assign(28, 0);
    p.brickReward[0] = 3;
    p.brickRewardGet.assign(28, false);
    p.brickRewardGet[27] = true;
    save_test::WriteBytes(file_, PlayerInfoCodec::Encode(p));
    CommandResult r = Save({"show", file_});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const char* expected = R"({"firstLogin": false, "gold": 123456, "cash": 9876, "energy": 37,
        "totalWasteEnergy": 4321, "gameTimes": 12, "step": 17, "sceneIndex": 2,
        "stepToGetExtraBonus": 8, "nextsigninDay": 3,
        "lastSigninDate": "2024-02-29T09:15:42.1234567",
        "lastRevertEnergyDate": "2024-03-01T09:00:43.1234567",
        "brickReward": [3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],
        "brickRewardGet": [false,false,false,false,false,false,false,false,false,false,false,
                           false,false,false,false,false,false,false,false,false,false,false,
                           false,false,false,false,false,true],
        "soundOn": true, "musicOn": true, "showExchange": true, "hasRateUs": false})";
    // `Json` is the ordered kind and keeps members as written, so comparing text checks their
    // order too; the default kind would sort them by name. Parsing and dumping again removes the
    // layout of the literal above.
    EXPECT_EQ(r.out, Json::parse(expected).dump(2) + "\n");
}

TEST_F(SaveCommandTest, WritesWhatItShows) {
    // The same file is written over in each pass, so `write` is also tried on an existing record.
    for (const PlayerInfo& p :
         {save_test::Typical(), save_test::Extremes(false), save_test::Extremes(true)}) {
        std::string json = app::SaveRecordToJson(p).dump(2);
        CommandResult w = Save({"write", file_}, json);
        ASSERT_EQ(w.code, 0) << w.err;
        // Comparing with the encoder's bytes checks the file apart from `show`, which could
        // otherwise hide an error that both directions share.
        EXPECT_EQ(save_test::ReadBytes(file_), PlayerInfoCodec::Encode(p));
        CommandResult s = Save({"show", file_});
        ASSERT_EQ(s.code, 0) << s.err;
        EXPECT_EQ(s.out, json + "\n");
    }
}

TEST_F(SaveCommandTest, ShowNamesTheMembersTheGameWouldCorrect) {
    // `members` lists the names in the order the notes must come; an empty list means that no note
    // may be printed.
    struct Case {
        PlayerInfo record;
        std::vector<std::string> members;
    };
    const std::vector<Case> cases = {
        {save_test::Typical(), {}},
        {save_test::Extremes(true),
         {"energy", "step", "sceneIndex", "nextsigninDay", "brickReward"}},
        {save_test::Extremes(false),
         {"gold", "cash", "energy", "totalWasteEnergy", "gameTimes", "step", "sceneIndex",
          "nextsigninDay", "brickReward"}},
    };
    for (const Case& c : cases) {
        std::string json = app::SaveRecordToJson(c.record).dump(2);
        ASSERT_EQ(Save({"write", file_}, json).code, 0);
        CommandResult s = Save({"show", file_});
        ASSERT_EQ(s.code, 0) << s.err;
        // The stored values are shown as they are.
        EXPECT_EQ(s.out, json + "\n");
        std::vector<std::string> named;
        std::istringstream lines(s.err);
        const std::string prefix = "note: the game would correct ";
        // Every line on the error stream has to be such a note. The name is what stands between
        // the prefix and the next colon: the prefix is 29 characters, so in a line going on with
        // `gold: ` the colon is at 33 and 33 - 29 = 4 characters are taken.
        for (std::string line; std::getline(lines, line);) {
            ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
            named.push_back(
                line.substr(prefix.size(), line.find(':', prefix.size()) - prefix.size()));
        }
        EXPECT_EQ(named, c.members) << s.err;
    }
}

TEST_F(SaveCommandTest, RefusesBadInputNamingTheMemberAndWritesNothing) {
    // Differs from the record the inputs are based on, so a write that slipped through would
    // change the bytes.
    const PlayerInfo previous = save_test::Extremes(true);
    save_test::WriteBytes(file_, PlayerInfoCodec::Encode(previous));
    const Json good = app::SaveRecordToJson(save_test::Typical());
    // Works on a copy, so each case has exactly one thing wrong and the changes do not add up.
    auto with = [&](const std::function<void(Json&)>& change) {
        Json j = good;
        change(j);
        return j.dump();
    };
    struct Case {
        std::string input;
        const char* message;  // a part of it
    };
    // The number cases sit just past the limits: 2147483648 and -2147483649 are one beyond a
    // 32-bit integer, and 4294967296 would become 0 if cut to 32 bits. 2023 has no 29 February,
    // and hour 24 is refused too. The double `gold` is made as text, by putting a member in front
    // of the good object without its opening brace, because a `Json` object cannot hold one name
    // twice.
    const std::vector<Case> cases = {
        {"{\"gold\": 1", "not JSON"},
        {"", "not JSON"},
        {"{\"gold\": 1e400}", "1e400 is outside the range of a number"},
        {"[1, 2]", "one JSON object"},
        {with([](Json& j) { j.erase("cash"); }), "cash: is missing"},
        {with([](Json& j) { j["diamonds"] = 1; }), "diamonds: is no member"},
        {"{\"gold\": 5, " + good.dump().substr(1), "gold: appears twice"},
        {with([](Json& j) { j["gold"] = "12"; }), "gold: must be an integer"},
        {with([](Json& j) { j["gold"] = 1.5; }), "gold: must be an integer"},
        {with([](Json& j) { j["energy"] = 1e20; }), "energy: must be an integer"},
        {with([](Json& j) { j["gold"] = 2147483648u; }), "gold: 2147483648 is out of"},
        {with([](Json& j) { j["cash"] = -2147483649LL; }), "cash: -2147483649 is out of"},
        {with([](Json& j) { j["step"] = 18446744073709551615ull; }), "step: 18446744073709551615"},
        {with([](Json& j) { j["firstLogin"] = 1; }), "firstLogin: must be true or false"},
        {with([](Json& j) { j["musicOn"] = nullptr; }), "musicOn: must be true or false"},
        {with([](Json& j) { j["lastSigninDate"] = 5; }), "lastSigninDate: must be a date"},
        {with([](Json& j) { j["lastSigninDate"] = "2023-02-29T10:00:00.0000000"; }),
         "lastSigninDate: \"2023-02-29T10:00:00.0000000\" is no date"},
        {with([](Json& j) { j["lastRevertEnergyDate"] = "2024-01-01T24:00:00.0000000"; }),
         "lastRevertEnergyDate: "},
        {with([](Json& j) { j["lastRevertEnergyDate"] = "yesterday"; }), "lastRevertEnergyDate: "},
        {with([](Json& j) { j["brickReward"] = Json::object(); }), "brickReward: must be an array"},
        {with([](Json& j) { j["brickReward"].erase(0); }),
         "brickReward: must have 28 entries, not 27"},
        {with([](Json& j) { j["brickRewardGet"].push_back(true); }),
         "brickRewardGet: must have 28 entries, not 29"},
        {with([](Json& j) { j["brickReward"][3] = true; }), "brickReward[3]: must be an integer"},
        {with([](Json& j) { j["brickReward"][27] = 4294967296ll; }), "brickReward[27]: 4294967296"},
        {with([](Json& j) { j["brickRewardGet"][0] = 0; }),
         "brickRewardGet[0]: must be true or false"},
    };
    for (const Case& c : cases) {
        CommandResult r = Save({"write", file_}, c.input);
        EXPECT_EQ(r.code, 2) << c.input;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.input << "\n" << r.err;
        // Checked after each case, so the message tells which input touched the file.
        EXPECT_EQ(save_test::ReadBytes(file_), PlayerInfoCodec::Encode(previous)) << c.input;
    }
    // The one entry is the save itself: the refused writes left no temporary beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SaveCommandTest, ShowReportsWhatItCannotRead) {
    CommandResult missing = Save({"show", file_});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;

    // Unreadable: the reason, and the file left where it is.
    std::vector<uint8_t> cut = PlayerInfoCodec::Encode(save_test::Typical());
    // The start of the record stays intact, so the reader gets past the header and fails for want
    // of bytes, not for a foreign format.
    cut.resize(300);
    save_test::WriteBytes(file_, cut);
    CommandResult bad = Save({"show", file_});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("cannot be read: not a serialized record: cut short"), std::string::npos)
        << bad.err;
    EXPECT_EQ(bad.out, "");
    // `show` only reads: an unreadable file is neither moved nor replaced.
    EXPECT_EQ(save_test::ReadBytes(file_), cut);

    // An old version's record shows, with what the game will do about it.
    PlayerInfo old = save_test::Typical();
    // A full record has 28 entries; this one is still readable, so the code is 0 and the mismatch
    // is only a note.
    old.brickReward.resize(10);
    save_test::WriteBytes(file_, PlayerInfoCodec::Encode(old));
    CommandResult outdated = Save({"show", file_});
    EXPECT_EQ(outdated.code, 0) << outdated.err;
    EXPECT_NE(outdated.err.find("brickReward has 10 entries"), std::string::npos) << outdated.err;
    // The ten stored entries are shown without padding to 28.
    EXPECT_EQ(Json::parse(outdated.out)["brickReward"].size(), 10u);

    // Members the file lacks are named.
    save_test::Message m = save_test::Standard(save_test::Typical());
    m.Drop("gold");
    save_test::WriteBytes(file_, m.Build());
    CommandResult partial = Save({"show", file_});
    EXPECT_EQ(partial.code, 0) << partial.err;
    // The whole stream is compared, so the absent member must be the only thing noted.
    EXPECT_EQ(partial.err, "note: gold is not in the file; shown with its first-start value\n");
    EXPECT_EQ(Json::parse(partial.out)["gold"], 0);
}

TEST_F(SaveCommandTest, WriteReportsAFileItCannotWrite) {
    const std::string record = app::SaveRecordToJson(save_test::Typical()).dump();
    // Opening a FIFO for writing normally blocks until a reader comes, so a command that simply
    // opened its target would hang here.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder");
    fs::create_directory(dir_ / "held");
    // Stays in scope to the end of the test, so the folder is held while the cases run. If the
    // claim failed, the `held` case would prove nothing, hence the assertion below.
    plat::InstanceLockDesktop game(dir_ / "held");
    std::string error;
    ASSERT_EQ(game.Acquire(&error), plat::InstanceLock::Claim::Held) << error;
    struct Case {
        fs::path file;
        std::string input;
        int code;
        const char* says;
    };
    // The first four have good input and a target that cannot be written, so they give 1. The last
    // has a good target, and its input is valid JSON apart from its size, since trailing spaces
    // are allowed; it gives 2.
    const Case cases[] = {
        {dir_ / "missing" / "data", record, 1, "cannot save"},
        // Written over only a regular file or nothing: a FIFO stays one.
        {dir_ / "fifo", record, 1, "is not a regular file (a device, a FIFO or a folder); nothing"},
        {dir_ / "folder", record, 1, "not a regular file"},
        {dir_ / "held" / "data", record, 1, "a game is playing on"},
        // The reader stops at the cap (as it would on /dev/zero).
        {file_, record + std::string(1024 * 1024, ' '), 2, "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CommandResult r = Save({"write", c.file.string()}, c.input);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // The messages alone would not show that the targets were spared. The FIFO must not have been
    // replaced by a file, and neither the held folder nor the oversized input may have produced a
    // save.
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_FALSE(fs::exists(dir_ / "held" / "data"));
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(SaveCommandTest, RefusesBadUsage) {
    // Covers no command, a missing file, one argument too many, an unknown command and an unknown
    // option.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"show"}, {"write"}, {"show", "a", "b"}, {"load", "a"}, {"--verbose"}};
    for (const auto& args : cases) {
        CommandResult r = Save(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: pawnroll save show FILE"), std::string::npos);
    }
    // Asked-for help is a success and goes to the output stream, while the usage text after a
    // mistake goes to the error stream.
    CommandResult help = Save({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage:"), std::string::npos);
}
