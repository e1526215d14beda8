#include "platform/desktop/instance_lock_desktop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>

#include "tests/support/temp_dir.h"

namespace {

using Claim = plat::InstanceLock::Claim;

// Hands `links` over from a second lock while the holder takes what arrives.
plat::InstanceLock::Knocks HandOverAndTake(plat::InstanceLockDesktop& holder,
                                           const std::filesystem::path& folder,
                                           std::vector<std::string> links, bool* handed) {
    auto second = std::async(std::launch::async, [&] {
        plat::InstanceLockDesktop later(folder);
        std::string error;
        EXPECT_EQ(later.Acquire(&error), Claim::Taken) << error;
        bool ok = later.HandOver(links, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    });
    plat::InstanceLock::Knocks knocks;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!knocks.knocked && std::chrono::steady_clock::now() < until) {
        knocks = holder.Take();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    *handed = second.get();
    return knocks;
}

TEST(InstanceLock, OneHolderPerFolderAndLaterStartsHandTheirLinksOver) {
    testsupport::TempDir dir;
    std::string error;
    {
        plat::InstanceLockDesktop first(dir.Path());
        ASSERT_EQ(first.Acquire(&error), Claim::Held) << error;
        ASSERT_TRUE(first.Serve(&error)) << error;
        struct stat st {};
        ASSERT_EQ(::stat((dir.Path() / "socket").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        struct Case {
            std::vector<std::string> links;
        };
        for (const Case& c : {Case{{"pawnroll://a?b=1", "pawnroll:second"}}, Case{{}}}) {
            bool handed = false;
            auto knocks = HandOverAndTake(first, dir.Path(), c.links, &handed);
            EXPECT_TRUE(handed);
            EXPECT_TRUE(knocks.knocked);
            EXPECT_EQ(knocks.links, c.links);
        }
        // A link the holder could not tell apart from two is not sent at all.
        plat::InstanceLockDesktop later(dir.Path());
        ASSERT_EQ(later.Acquire(&error), Claim::Taken);
        EXPECT_FALSE(later.HandOver({"pawnroll:a\npawnroll:b"}, &error));
        EXPECT_NE(error.find("line break"), std::string::npos) << error;
        EXPECT_FALSE(later.HandOver({std::string(9000, 'x')}, &error));
        EXPECT_FALSE(first.Take().knocked);
    }
    // The holder gone, the folder is free again and its socket is gone with it.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "socket"));
    plat::InstanceLockDesktop next(dir.Path());
    EXPECT_EQ(next.Acquire(&error), Claim::Held) << error;
}

TEST(InstanceLock, AFolderNoGameAnswersFromIsSaidSo) {
    testsupport::TempDir dir;
    std::string error;
    // Held without serving: a later start finds nobody to hand its link to.
    plat::InstanceLockDesktop mute(dir.Path());
    ASSERT_EQ(mute.Acquire(&error), Claim::Held);
    plat::InstanceLockDesktop later(dir.Path());
    ASSERT_EQ(later.Acquire(&error), Claim::Taken);
    EXPECT_FALSE(later.HandOver({"pawnroll:x"}, &error));
    EXPECT_NE(error.find("does not answer"), std::string::npos) << error;

    // A FIFO where the lock file goes is refused at once, not waited on.
    testsupport::TempDir other;
    ASSERT_EQ(::mkfifo((other.Path() / "lock").c_str(), 0600), 0);
    plat::InstanceLockDesktop fifo(other.Path());
    EXPECT_EQ(fifo.Acquire(&error), Claim::Failed);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;

    // Without creating one, a folder with no lock file is one no game plays on.
    testsupport::TempDir empty;
    plat::InstanceLockDesktop probe(empty.Path(), false);
    EXPECT_EQ(probe.Acquire(&error), Claim::Held);
    EXPECT_FALSE(std::filesystem::exists(empty.Path() / "lock"));
}

TEST(InstanceLock, AFolderPathTooLongForASocketUsesTheRuntimeFolder) {
    testsupport::TempDir dir;
    const std::filesystem::path deep = dir.Path() / std::string(120, 'd');
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string before = runtime ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    const auto path = plat::InstanceLockDesktop::SocketPath(deep);
    EXPECT_EQ(path.parent_path(), dir.Path());
    EXPECT_EQ(path, plat::InstanceLockDesktop::SocketPath(deep / "." / ""));
    ::setenv("XDG_RUNTIME_DIR", "relative", 1);
    EXPECT_TRUE(plat::InstanceLockDesktop::SocketPath(deep).empty());
    if (runtime) ::setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
    if (!runtime) ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
