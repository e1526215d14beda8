// The pawnroll binary started as users start it, where the outside misbehaves: a reader
// that goes away, no display or a stale one. Nothing may kill the game before it saves,
// and the headless demo never plays on the player's record.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a bash script with $EXE and $DIR set; everything it prints, stderr included.
std::string RunScript(const std::string& script, const std::filesystem::path& dir) {
    const std::string command = "EXE='" + std::string(PAWNROLL_EXE) + "' DIR='" + dir.string() +
                                "' bash -c '" + script + "' 2>&1";
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    pclose(p);
    return out;
}

class CommandLine : public E2eFixture {};

TEST_F(CommandLine, TheGameSurvivesItsOutsideAndTheDemoLeavesTheRecordAlone) {
    enum class Record { Saved, Untouched };
    struct Case {
        const char* name;
        const char* script;
        const char* says;
        Record record;
    };
    // The answers to 300 `state` requests fill the pipe long before `head` has gone.
    const Case cases[] = {
        {"a driver whose reader goes away",
         R"(for i in $(seq 300); do echo "{\"cmd\":\"state\"}"; done |
            "$EXE" --headless --drive --data-dir "$DIR" | head -c 10 > /dev/null
            echo "status=${PIPESTATUS[1]}")",
         "status=0", Record::Saved},
        {"the demo with a data folder and no display",
         R"(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$EXE" --data-dir "$DIR")",
         "playing on a copy of the record", Record::Untouched},
        {"a stale DISPLAY",
         R"(env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:9999 SDL_AUDIODRIVER=dummy \
            "$EXE" --frames 30 --data-dir "$DIR")",
         "running the headless demo", Record::Untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::string before;
        if (c.record == Record::Untouched) {
            RunScript(R"("$EXE" --headless --drive --data-dir "$DIR" < /dev/null)", dir);
            before = ReadFile(dir / "data");
            ASSERT_FALSE(before.empty());
        }
        const std::string out = RunScript(c.script, dir);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        if (c.record == Record::Saved)
            EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data")) << out;
        else
            EXPECT_EQ(ReadFile(dir / "data"), before) << out;
    }
}

}  // namespace
}  // namespace e2e
