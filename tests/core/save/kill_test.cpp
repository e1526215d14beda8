// A game killed (SIGKILL) in the middle of saving: whatever moment the kill comes, the save
// file reads, and holds the record before that save or the one being written; and leftover
// temporaries do not pile up, because each start removes the last one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "core/save_file.h"
#include "engine/log.h"
#include "platform/pure/bounded_file.h"
#include "tests/core/save/save_test_util.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

PlayerInfo Numbered(int32_t n) {
    PlayerInfo p = save_test::Typical();
    p.gold = n;
    p.totalWasteEnergy = n;
    return p;
}

// The child: starts as the game does (leftovers removed), then saves records n, n+1, ...
// for ever, announcing each number on `out` before its save begins.
[[noreturn]] void SaveForEver(const fs::path& file, int32_t n, int out) {
    plat::RemoveLeftoverTemporaries(file);
    for (;; ++n) {
        const std::string line = std::to_string(n) + "\n";
        if (::write(out, line.data(), line.size()) < 0) ::_exit(3);
        if (SaveFile::SaveAtomic(file, Numbered(n))) ::_exit(2);
    }
}

int TemporariesIn(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().rfind("data.tmp-", 0) == 0;
    return n;
}

TEST(SaveKill, EveryKillLeavesTheOldOrTheNewRecordAndOneTemporaryAtMost) {
    eng::Log::SetEcho(false);
    testsupport::TempDir tmp;
    const fs::path dir = tmp.Path();
    const fs::path file = dir / "data";
    ASSERT_EQ(SaveFile::SaveAtomic(file, Numbered(0)), std::nullopt);

    std::mt19937 rng(20240101);
    int32_t saved = 0;
    for (int kill = 0; kill < 40; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForEver(file, saved + 1, fds[1]);
        }
        ::close(fds[1]);
        // Wait for the first save to begin (the start's clean-up is over), then kill at a
        // moment that varies from right away to a few saves later.
        char c = 0;
        ASSERT_EQ(::read(fds[0], &c, 1), 1);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        std::string announced(1, c);
        char buf[4096];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
            announced.append(buf, size_t(n));
        ::close(fds[0]);
        const int32_t last =
            std::stoi(announced.substr(announced.rfind('\n', announced.size() - 2) + 1));

        SaveFile::Loaded loaded = SaveFile::Load(file, PlayerInfo{}, {});
        ASSERT_EQ(loaded.outcome, SaveFile::Outcome::Record)
            << "kill " << kill << ": " << loaded.reason;
        const int32_t got = loaded.record.gold;
        EXPECT_TRUE(got == last || got == last - 1)
            << "kill " << kill << ": saving " << last << ", the file holds " << got;
        EXPECT_EQ(loaded.record, Numbered(got));
        EXPECT_LE(TemporariesIn(dir), 1) << "kill " << kill;
        saved = got;
    }
}

}  // namespace
