/*
 * Exercises size-limited reads, private atomic writes, the removal of leftover temporaries and the
 * opening of the data folder against a real file system. Each test builds its files in its own
 * temporary folder and checks both the result and what is left on disk: contents, mode bits, inode
 * and number of entries. The durable-write switch, the throw-away folder, the umask and the
 * environment variables outlive a single call, so the order of those settings and the calls after
 * them matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/data_folder.h"
#include "platform/desktop/ad_id_desktop.h"
#include "platform/pure/bounded_file.h"
#include "platform/settings.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Mode;
using testsupport::Special;
using testsupport::SpecialFiles;
using testsupport::WriteText;

TEST(BoundedFile, ReadsARegularFileAndTellsAMissingOne) {
    testsupport::TempDir dir;
    // Starting from a non-empty text proves that the reader clears it. No value with an empty
    // error means the file is missing; no value with a text means it was refused.
    std::string error = "stale";
    EXPECT_EQ(plat::ReadRegularFile(dir.Path() / "none", 10, &error), std::nullopt);
    EXPECT_EQ(error, "");

    WriteText(dir.Path() / "f", "0123456789");
    EXPECT_EQ(plat::ReadRegularFile(dir.Path() / "f", 10, &error), "0123456789");
    // The limit is inclusive: ten bytes pass with a limit of 10, and with 9 the read is refused as
    // a whole, not cut short.
    EXPECT_EQ(plat::ReadRegularFile(dir.Path() / "f", 9, &error), std::nullopt);
    EXPECT_EQ(error, "larger than 9 bytes");
    WriteText(dir.Path() / "empty", "");
    // An empty file gives an empty string, which is distinct from the nullopt of a missing one.
    EXPECT_EQ(plat::ReadRegularFile(dir.Path() / "empty", 0, &error), "");
}

TEST(BoundedFile, RefusesWhatIsNoFileWithoutBlocking) {
    for (const Special& s : SpecialFiles()) {
        testsupport::TempDir dir;
        fs::path p = dir.Path() / "f";
        s.make(p);
        std::string error;
        EXPECT_EQ(plat::ReadRegularFile(p, 1000, &error), std::nullopt) << s.name;
        EXPECT_NE(error.find(s.reason), std::string::npos) << s.name << ": " << error;
    }
}

// Durable or not (a throw-away scratch folder), a write is whole, private and in one step.
TEST(BoundedFile, WritesAPrivateFileInOneStep) {
    for (bool durable : {true, false}) {
        SCOPED_TRACE(durable ? "durable" : "not flushed to the disk");
        plat::SetDurableWrites(durable);
        testsupport::TempDir dir;
        const fs::path p = dir.Path() / "f";
        WriteText(p, "old");
        // The old file is readable by others, so the 0600 checked below must come from the write
        // and not from the file it replaces. With umask 022 a plain 0666 creation would give 0644.
        fs::permissions(p, fs::perms(0644));
        ::umask(022);
        ASSERT_EQ(plat::WritePrivateFileAtomic(p, "new"), std::nullopt);
        std::string error;
        EXPECT_EQ(plat::ReadRegularFile(p, 10, &error), "new");
        EXPECT_EQ(Mode(p), 0600u);
        // A single entry means that no temporary was left beside the file.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

        // The write does not create missing parent folders; it fails at its temporary file and
        // returns the reason.
        auto failed = plat::WritePrivateFileAtomic(dir.Path() / "missing" / "f", "x");
        ASSERT_TRUE(failed);
        EXPECT_NE(failed->find("temporary file"), std::string::npos) << *failed;
    }
    // The loop ends with durable writes off, so they are turned on again for later tests.
    plat::SetDurableWrites(true);
}

// A file that grew past what fstat said, and one whose size fstat does not know (procfs).
TEST(BoundedFile, ReadsAFileLargerThanFstatSaid) {
    testsupport::TempDir dir;
    const std::string big(10000, 'b');
    WriteText(dir.Path() / "big", big);
    std::string error;
    EXPECT_EQ(plat::ReadRegularFile(dir.Path() / "big", 10000, &error), big);
    EXPECT_EQ(plat::ReadRegularFile(dir.Path() / "big", 9999, &error), std::nullopt);
    EXPECT_EQ(error, "larger than 9999 bytes");

    // procfs reports a size of 0 for this file, so a reader that relied on fstat would return
    // nothing.
    auto status = plat::ReadRegularFile("/proc/self/status", 1 << 20, &error);
    ASSERT_TRUE(status) << error;
    EXPECT_EQ(status->rfind("Name:", 0), 0u) << *status;
    // The limit has to count the bytes really read, since the reported size of 0 would pass a
    // limit of 10.
    EXPECT_EQ(plat::ReadRegularFile("/proc/self/status", 10, &error), std::nullopt);
    EXPECT_EQ(error, "larger than 10 bytes");
}

// Gives 0 when the file cannot be examined. A temporary exists alongside the old file until the
// rename, so the two inodes differ and a changed number shows a replacement.
ino_t Inode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Only files directly in the throw-away folder are written in place (the same inode); every
// other file still gets a temporary and a rename. Either way the file holds just the new bytes.
TEST(BoundedFile, WritesInPlaceOnlyInTheThrowAwayFolder) {
    testsupport::TempDir dir;
    const fs::path scratch = dir.Path() / "scratch";
    fs::create_directories(scratch / "sub");
    // The trailing slash is deliberate: files whose parent path is written without it must still
    // match.
    plat::SetThrowAwayFolder(scratch.string() + "/");
    struct Case {
        fs::path file;
        std::string old, now;
        bool inPlace;
    };
    // The first case shrinks the file: writing "short" over 19 bytes without truncating would
    // leave "shortger old record". The second grows it again.
    const std::vector<Case> cases = {
        {scratch / "data", "a longer old record", "short", true},
        {scratch / "data", "short", "a longer new record", true},
        {scratch / "sub" / "data", "old", "new", false},
        {dir.Path() / "data", "old", "new", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string() + ": " + c.old);
        WriteText(c.file, c.old);
        const ino_t before = Inode(c.file);
        ASSERT_EQ(plat::WritePrivateFileAtomic(c.file, c.now), std::nullopt);
        std::string error;
        EXPECT_EQ(plat::ReadRegularFile(c.file, 100, &error), c.now);
        EXPECT_EQ(Inode(c.file) == before, c.inPlace);
    }
    ::umask(022);
    ASSERT_EQ(plat::WritePrivateFileAtomic(scratch / "fresh", "new"), std::nullopt);
    EXPECT_EQ(Mode(scratch / "fresh"), 0600u);
    // The three entries are "sub", "data" and "fresh".
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch), fs::directory_iterator()), 3);

    // An empty path ends in-place writing, so the same file now gets a new inode.
    plat::SetThrowAwayFolder({});
    const ino_t before = Inode(scratch / "data");
    ASSERT_EQ(plat::WritePrivateFileAtomic(scratch / "data", "after"), std::nullopt);
    EXPECT_NE(Inode(scratch / "data"), before);
}

TEST(BoundedFile, RemovesOnlyItsOwnLeftovers) {
    testsupport::TempDir dir;
    // A leftover is the file's own name, ".tmp-" and exactly six letters or digits. The names
    // below each miss one part, such as three or seven characters, a dot among the six, or another
    // base name.
    const std::vector<std::string> ours = {"data.tmp-a1B2c3", "data.tmp-XXXXXX"};
    const std::vector<std::string> others = {
        "data",
        "data.tmp-abc",
        "data.tmp-abcdefg",
        "data.tmp-ab.def",
        "adid.tmp-abcdef",
        "xdata.tmp-abcdef",
        "data.tmp",
        "data.unreadable-20240101-000000",
    };
    for (const auto& n : ours)
        WriteText(dir.Path() / n, "x");
    for (const auto& n : others)
        WriteText(dir.Path() / n, "x");
    // A folder or a link of that name is not a temporary of ours either.
    fs::create_directory(dir.Path() / "data.tmp-folder");
    // "linked" and "folder" both have six letters, so only the entry's type keeps these two from
    // being removed.
    fs::create_symlink(dir.Path() / "data", dir.Path() / "data.tmp-linked");

    EXPECT_EQ(plat::RemoveLeftoverTemporaries(dir.Path() / "data"), 2);
    for (const auto& n : ours)
        EXPECT_FALSE(fs::exists(dir.Path() / n)) << n;
    for (const auto& n : others)
        EXPECT_TRUE(fs::exists(dir.Path() / n)) << n;
    EXPECT_TRUE(fs::is_directory(dir.Path() / "data.tmp-folder"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "data.tmp-linked"));
    EXPECT_EQ(plat::RemoveLeftoverTemporaries(dir.Path() / "none"), 0);
}

TEST(DataFolder, IsPrivateToItsOwner) {
    testsupport::TempDir dir;
    ::umask(022);
    std::string error;
    // A new folder, and one an older version left open.
    auto fresh = plat::DataFolder::Open((dir.Path() / "a" / "b").string(), &error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_EQ(Mode(fresh->Path()), 0700u);
    // The default folder an older version left open is closed; a folder the user made and
    // named keeps its mode, a shared one its sticky bit.
    fs::create_directories(dir.Path() / "xdg" / "pawnroll");
    fs::permissions(dir.Path() / "xdg" / "pawnroll", fs::perms(0755));
    fs::create_directory(dir.Path() / "shared");
    fs::permissions(dir.Path() / "shared", fs::perms(01777));
    // The values are copied because setenv may invalidate what getenv returned. Further down, the
    // old pointer is only tested for null.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string xdgBefore = xdg ? xdg : "";
    ::setenv("HOME", (dir.Path() / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir.Path() / "xdg").c_str(), 1);
    // An empty argument selects the default folder, here "pawnroll" under XDG_DATA_HOME.
    auto old = plat::DataFolder::Open("", &error);
    ASSERT_TRUE(old) << error;
    EXPECT_EQ(old->Path(), dir.Path() / "xdg" / "pawnroll");
    EXPECT_EQ(Mode(old->Path()), 0700u);
    auto shared = plat::DataFolder::Open((dir.Path() / "shared").string(), &error);
    ASSERT_TRUE(shared) << error;
    EXPECT_EQ(fs::status(shared->Path()).permissions(), fs::perms(01777));
    // A relative XDG_DATA_HOME is no folder by the XDG rules: the one under HOME is used.
    ::setenv("XDG_DATA_HOME", "rel", 1);
    auto relative = plat::DataFolder::Open("", &error);
    ASSERT_TRUE(relative) << error;
    // Nothing under this HOME exists yet, so opening also creates the parent folders.
    EXPECT_EQ(relative->Path(), dir.Path() / "home" / ".local" / "share" / "pawnroll");
    EXPECT_FALSE(fs::exists("rel"));
    ::setenv("HOME", home.c_str(), 1);
    // A variable that was unset is removed again, not set to an empty text.
    if (xdg) ::setenv("XDG_DATA_HOME", xdgBefore.c_str(), 1);
    if (!xdg) ::unsetenv("XDG_DATA_HOME");

    // A regular file where the folder should be makes the opening fail with a reason.
    WriteText(dir.Path() / "file", "");
    EXPECT_FALSE(plat::DataFolder::Open((dir.Path() / "file").string(), &error));
    EXPECT_NE(error.find("cannot create the data folder"), std::string::npos) << error;
}

}  // namespace
