/*
 * Runs SaveFile against a real temporary folder. Tests put a record or raw bytes at path_, by
 * SaveAtomic or directly, and then check three things together: the outcome or error returned, the
 * names left in the folder, and the lines the log took. The folder listing is what shows a
 * forgotten temporary file or a wrongly named copy. Load gets its time and default record from the
 * fixture, so names built from the time can be predicted.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "core/save_file.h"
#include "engine/log.h"
#include "tests/core/save/save_test_util.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using Outcome = SaveFile::Outcome;
using save_test::At;

namespace {

class SaveFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log is shared by the whole process, so it is emptied before and after a test; the
        // line counts below depend on that.
        eng::Log::Reset();
        eng::Log::SetEcho(false);
        dir_ = tmp_.Path();
        path_ = dir_ / "data";
    }
    void TearDown() override {
        // The error_code overload does not throw, so a folder that is already gone cannot break
        // the teardown.
        std::error_code ec;
        // The folder goes with tmp_, once it can be read again.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        eng::Log::Reset();
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        // A directory iterator gives names in no fixed order; sorting lets tests compare the whole
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
    SaveFile::Loaded Load() { return SaveFile::Load(path_, defaults_, now_); }

    // Destroyed after TearDown has run, so the permissions are back before the folder is deleted.
    testsupport::TempDir tmp_;
    fs::path dir_, path_;
    // Must stay ahead of defaults_, whose initialiser reads it: members are initialised in the
    // order they are declared.
    plat::DateTime now_ = At(2024, 1, 2, 3, 4, 5);
    PlayerInfo defaults_ = PlayerInfo::NewRecord(now_, 8);
};

}  // namespace

TEST_F(SaveFileTest, FirstStartFindsNoFile) {
    SaveFile::Loaded r = Load();
    EXPECT_EQ(r.outcome, Outcome::NoFile);
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(eng::Log::TakeLines().empty());
}

TEST_F(SaveFileTest, QuittingTwiceLeavesTheLastRecord) {
    PlayerInfo first = save_test::Typical();
    PlayerInfo second = first;
    // One number and one flag differ, so a file still holding the first record cannot pass for the
    // second.
    second.gold += 10;
    second.brickRewardGet[5] = !second.brickRewardGet[5];
    // SaveAtomic returns an error text or nothing, so "false" here means that the save succeeded.
    ASSERT_FALSE(SaveFile::SaveAtomic(path_, first));
    ASSERT_FALSE(SaveFile::SaveAtomic(path_, second));
    SaveFile::Loaded r = Load();
    ASSERT_EQ(r.outcome, Outcome::Record) << r.reason;
    EXPECT_EQ(r.record, second);
    EXPECT_EQ(Files(), std::vector<std::string>{"data"});  // no temporary left over
    EXPECT_EQ(save_test::ReadBytes(path_), PlayerInfoCodec::Encode(second));
}

TEST_F(SaveFileTest, ReplacesAnOldLongerFileWhole) {
    // 2000 bytes is longer than the 577 of the new record: writing over the old bytes without
    // cutting the file would leave the size at 2000.
    save_test::WriteBytes(path_, std::vector<uint8_t>(2000, 0xee));
    ASSERT_FALSE(SaveFile::SaveAtomic(path_, save_test::Typical()));
    EXPECT_EQ(fs::file_size(path_), 577u);
}

TEST_F(SaveFileTest, DropsAnOldVersionsRecordWithoutAWord) {
    PlayerInfo old = save_test::Typical();
    // Both lists are cut to the same 20 entries. The bytes still decode as a record, yet the
    // outcome is Outdated: no copy is kept and nothing is logged.
    old.brickReward.resize(20);
    old.brickRewardGet.resize(20);
    save_test::WriteBytes(path_, PlayerInfoCodec::Encode(old));
    SaveFile::Loaded r = Load();
    EXPECT_EQ(r.outcome, Outcome::Outdated);
    EXPECT_EQ(Files(), std::vector<std::string>{"data"});
    EXPECT_TRUE(eng::Log::TakeLines().empty());
}

TEST_F(SaveFileTest, KeepsAnUnreadableFileAsideAndSaysSo) {
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    PlayerInfo flagsCut = save_test::Typical();
    // Only the flags are cut, so the two lists disagree in length. That makes the file Unreadable,
    // unlike the evenly shortened lists of an outdated record.
    flagsCut.brickRewardGet.resize(27);
    const std::vector<uint8_t> shortFlags = PlayerInfoCodec::Encode(flagsCut);
    save_test::WriteBytes(path_, junk);
    SaveFile::Loaded r = Load();
    ASSERT_EQ(r.outcome, Outcome::Unreadable);
    // The suffix is now_ written out: 2024-01-02 03:04:05 becomes 20240102-030405.
    EXPECT_EQ(r.keptAs, dir_ / "data.unreadable-20240102-030405");
    EXPECT_EQ(save_test::ReadBytes(r.keptAs), junk);
    // The file is moved, not copied, which leaves the path free for the next save.
    EXPECT_FALSE(fs::exists(path_));
    std::vector<std::string> lines = eng::Log::TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    // With a start position of 0, rfind can match at the very beginning only, so this tests for a
    // prefix.
    EXPECT_EQ(lines[0].rfind("error: ", 0), 0u);
    EXPECT_NE(lines[0].find(path_.string() + " cannot be read"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept as " + r.keptAs.string()), std::string::npos) << lines[0];

    // A second one within the same second gets a name of its own.
    save_test::WriteBytes(path_, shortFlags);
    // now_ has not moved, so the plain name is already taken and the second file gets "-2"; the
    // first copy must keep its bytes.
    SaveFile::Loaded again = Load();
    ASSERT_EQ(again.outcome, Outcome::Unreadable);
    EXPECT_NE(again.reason.find("brickRewardGet"), std::string::npos) << again.reason;
    EXPECT_EQ(again.keptAs, dir_ / "data.unreadable-20240102-030405-2");
    EXPECT_EQ(save_test::ReadBytes(again.keptAs), shortFlags);
    EXPECT_EQ(save_test::ReadBytes(r.keptAs), junk);
}

TEST_F(SaveFileTest, TreatsWhatIsNoSaveAsUnreadable) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
        {"a huge file",
         [](const fs::path& p) {
             // One byte over the limit, the smallest size that must be refused.
             save_test::WriteBytes(p, std::vector<uint8_t>(SaveFile::kMaxFileSize + 1));
         },
         "larger than"},
        {"an empty file", [](const fs::path& p) { save_test::WriteBytes(p, {}); }, "cut short"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case: the time is the same in all of them, so copies kept from
        // an earlier case would otherwise affect the next name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(path_);
        SaveFile::Loaded r = Load();
        EXPECT_EQ(r.outcome, Outcome::Unreadable) << c.name;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.name << ": " << r.reason;
        EXPECT_FALSE(r.keptAs.empty()) << c.name;
        // Holds for the folder case too: a directory in the save's place is moved aside like a
        // file.
        EXPECT_TRUE(fs::exists(r.keptAs)) << c.name;
    }
}

TEST_F(SaveFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const PlayerInfo old = save_test::Typical();
    ASSERT_FALSE(SaveFile::SaveAtomic(path_, old));
    // Throws away lines logged so far, so that the counts below belong to the failures alone.
    eng::Log::TakeLines();
    const std::vector<uint8_t> before = save_test::ReadBytes(path_);

    // A read-only folder takes no new file (root writes anyway: nothing to show there).
    if (::geteuid() != 0) {
        // Read and execute still allow listing the folder and opening files in it; creating or
        // renaming an entry fails.
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        // Saves a record unlike the old one, so that any byte that got through would show in the
        // comparison.
        std::optional<std::string> error = SaveFile::SaveAtomic(path_, save_test::Extremes(true));
        // Restored ahead of the checks, because a failed ASSERT leaves the test at once.
        fs::permissions(dir_, fs::perms::owner_all);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("cannot save " + path_.string()), std::string::npos) << *error;
        EXPECT_EQ(save_test::ReadBytes(path_), before);
        EXPECT_EQ(Files(), std::vector<std::string>{"data"});
        std::vector<std::string> lines = eng::Log::TakeLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "error: " + *error);
    }

    // A disk that fills up in the middle of the write (a file size limit stands in for it).
    {
        struct rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // an error that SaveAtomic can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // 100 bytes is less than a record needs, so the write breaks off part-way. Only the soft
        // limit drops, which an ordinary user may raise again.
        small.rlim_cur = 100;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        std::optional<std::string> error = SaveFile::SaveAtomic(path_, save_test::Extremes(true));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Limit and handler belong to the process, not to this test, so both go back before a
        // check can return early.
        std::signal(SIGXFSZ, oldHandler);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("cannot write"), std::string::npos) << *error;
        EXPECT_EQ(save_test::ReadBytes(path_), before);
        EXPECT_EQ(Files(), std::vector<std::string>{"data"});
        EXPECT_EQ(eng::Log::TakeLines().size(), 1u);
    }

    // The rename fails when a folder stands where the save goes.
    fs::path blocked = dir_ / "blocked";
    // A file cannot be renamed over a directory; the inner folder shows that the target's contents
    // survive the attempt.
    fs::create_directories(blocked / "inside");
    std::optional<std::string> error = SaveFile::SaveAtomic(blocked, old);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("cannot rename"), std::string::npos) << *error;
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"blocked", "data"}));
    EXPECT_EQ(eng::Log::TakeLines().size(), 1u);

    // No folder at all.
    error = SaveFile::SaveAtomic(dir_ / "missing" / "data", old);
    ASSERT_TRUE(error);
    // Fails a step earlier than the rename: the temporary file itself has no folder to go in.
    EXPECT_NE(error->find("temporary file"), std::string::npos) << *error;
    EXPECT_EQ(save_test::ReadBytes(path_), before);
}
