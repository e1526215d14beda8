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

struct Outcome {
    int code;
    std::string out, err;
};

// Runs the binary with these words after `env` (so an assignment or `-u NAME` may lead).
Outcome RunExe(const std::string& words, const std::filesystem::path& dir) {
    const std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::filesystem::create_directories(dir);
    const std::string command = "cd '" + dir.string() + "' && env " + words + " </dev/null >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const std::string exe = std::string("'") + PAWNROLL_EXE + "'";
    std::string line = command;
    line.replace(line.find("$EXE"), 4, exe);
    int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

class CommandLine : public E2eFixture {};

TEST_F(CommandLine, AnswersLikeAWellMadeToolWithItsExitCodeAndMessage) {
    struct Case {
        const char* words;
        int code;
        const char* out;    // a part of standard output ("" for none at all)
        const char* err;    // a part of standard error
        bool usage = true;  // a usage error points to the help; a refused table does not
    };
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $EXE";
    const Case cases[] = {
        {"$EXE --version", 0, "pawnroll 0.1.0\n", ""},
        {"$EXE --help", 0, "Subcommands:\n  save", ""},
        {"$EXE --help", 0, "\n  config", ""},
        {"$EXE save --help", 0, "Usage: pawnroll save", ""},
        {"$EXE save show --help", 0, "Usage: pawnroll save show [OPTIONS] FILE", ""},
        {"$EXE save write --help", 0, "Usage: pawnroll save write", ""},
        {"$EXE config check --help", 0, "Usage: pawnroll config check", ""},
        {"$EXE --autoplay -5", 2, "",
         "pawnroll: --autoplay: must be a whole number from 0 to 2147483647, not -5\n"},
        {"$EXE --autoplay 99999999999999999999", 2, "", "to 2147483647, not 9999"},
        {"$EXE --frames 0", 2, "", "--frames: must be a whole number from 1 to"},
        {"$EXE --runs 3", 2, "", "--runs requires --autoplay"},
        {"$EXE --json", 2, "", "--json requires --autoplay"},
        {"$EXE --headless --clock 2026-13-01T00:00:00", 2, "",
         "--clock: must be a date and time of the form YYYY-MM-DDTHH:MM:SS"},
        {"$EXE --autoplay 3 --clock yesterday", 2, "", "--clock: must be a date"},
        {"$EXE --clock 2026-01-01T00:00:00", 2, "", "--clock needs --headless"},
        {"$EXE --drive --frames 3", 2, "", "--drive excludes --frames"},
        {"$EXE --headless --screenshot x.png", 2, "", "excludes --screenshot"},
        {"$EXE --no-such-option", 2, "", "not expected: --no-such-option"},
        {"$EXE save", 2, "", "`pawnroll save` needs a command: show, write"},
        {"$EXE save show data extra", 2, "", "extra was not expected after `pawnroll save`"},
        {"$EXE save show", 2, "", "FILE is required"},
        {"$EXE --seed 3 save show data", 2, "", "--seed is a game option"},
        {"$EXE save show no-such-file", 1, "", "pawnroll save show: no-such-file:"},
        {"$EXE config check", 2, "", "FILE is required"},
        {"$EXE config check no-such-table.json", 2, "", "no-such-table.json", false},
        {"$EXE --frames 1 --screenshot x.png", 1, "", "--screenshot needs a window"},
    };
    for (const Case& c : cases) {
        std::string words = c.words;
        if (std::string(c.words).find("--screenshot x.png") != std::string::npos &&
            std::string(c.words).find("--headless") == std::string::npos)
            words.replace(0, 4, noDisplay);
        SCOPED_TRACE(words);
        const Outcome r = RunExe(words, dir);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (*c.out) {
            EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out, "");  // every input checked before any output
        }
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.code == 2 && c.usage) {
            EXPECT_NE(r.err.find("Run `pawnroll --help`"), std::string::npos);
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    }
}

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

// The first game plays on d/ and is driven through a FIFO; meanwhile other starts try the
// same folder. `first=` is its exit status, its answers are in out.jsonl.
constexpr const char* kFirstGame = R"(
    mkfifo "$DIR/in"
    "$EXE" --headless --drive --clock 2026-03-10T12:00:00 --data-dir "$DIR/d" \
        < "$DIR/in" > "$DIR/out.jsonl" 2> /dev/null & pid=$!
    exec 7> "$DIR/in"
    echo "{\"cmd\":\"frames\",\"n\":1}" >&7
    until [ -s "$DIR/out.jsonl" ]; do sleep 0.05; done
    nodisplay="env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER")";

TEST_F(CommandLine, OneGamePerDataFolderAndALaterStartHandsItsLinkOver) {
    const std::string script = std::string(kFirstGame) + R"(
    "$EXE" --headless --drive --data-dir "$DIR/d" < /dev/null; echo "driver=$?"
    "$EXE" --autoplay 3 --data-dir "$DIR/d"; echo "autoplay=$?"
    "$EXE" --headless --drive --data-dir "$DIR/other" < /dev/null
    "$EXE" save show "$DIR/other/data" | "$EXE" save write "$DIR/d/data"; echo "write=$?"
    $nodisplay "$EXE" --uri pawnroll://handed --data-dir "$DIR/d"; echo "link=$?"
    $nodisplay "$EXE" --data-dir "$DIR/d"; echo "knock=$?"
    echo "{\"cmd\":\"frames\",\"n\":2}" >&7
    echo "{\"cmd\":\"events\"}" >&7
    echo "{\"cmd\":\"state\"}" >&7
    exec 7>&-
    wait $pid; echo "first=$?")";
    const std::string out = RunScript(script, dir);
    for (const char* says : {"driver=1", "autoplay=1", "write=1", "link=0", "knock=0", "first=0",
                             "another game is playing on the data folder", "a game is playing on",
                             "the link was handed to it", "the game is already running"})
        EXPECT_NE(out.find(says), std::string::npos) << says << "\n" << out;

    // The running game took the link as a deep link during loading: tracked, and it unlocked
    // the exchange; nothing the refused starts did reached its record.
    std::vector<Json> answers;
    std::istringstream lines(ReadFile(dir / "out.jsonl"));
    for (std::string line; std::getline(lines, line);)
        answers.push_back(Json::parse(line));
    ASSERT_EQ(answers.size(), 4u);
    std::vector<std::string> links;
    for (const Json& e : answers[2]["events"])
        if (e["name"] == "TOKEN_deeplink") links.push_back(e["params"].dump());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NE(links[0].find("pawnroll://handed"), std::string::npos) << links[0];
    EXPECT_TRUE(answers[3]["record"]["showExchange"].get<bool>());
    EXPECT_EQ(answers[3]["record"]["gameTimes"], 1);
    const std::string saved = RunScript(R"("$EXE" save show "$DIR/d/data")", dir);
    EXPECT_NE(saved.find("\"showExchange\": true"), std::string::npos) << saved;
}

TEST_F(CommandLine, AKilledGamesLockNeverBlocksAStart) {
    const std::string script = std::string(kFirstGame) + R"(
    kill -9 $pid; wait $pid 2> /dev/null; exec 7>&-
    ls "$DIR/d"
    echo "{\"cmd\":\"frames\",\"n\":1}" | "$EXE" --headless --drive --data-dir "$DIR/d" \
        > /dev/null; echo "restart=$?"
    $nodisplay "$EXE" --uri pawnroll://late --data-dir "$DIR/d" 2>&1 | head -c 300
    echo "demo=${PIPESTATUS[0]}")";
    const std::string out = RunScript(script, dir);
    // The killed game left its lock file and socket; neither stops the next start.
    EXPECT_NE(out.find("lock\nsocket"), std::string::npos) << out;
    EXPECT_NE(out.find("restart=0"), std::string::npos) << out;
    EXPECT_NE(out.find("playing on a copy of the record"), std::string::npos) << out;
    EXPECT_NE(out.find("demo=0"), std::string::npos) << out;
}

// A signal is a quit: the record is saved. The link delivered during loading unlocks the
// exchange, which only the saved record can show afterwards.
TEST_F(CommandLine, ASignalIsAQuitAndTheRecordIsSaved) {
    struct Case {
        const char* name;
        const char* script;
    };
    const std::string driver = std::string(kFirstGame) + R"sh(
    echo "{\"cmd\":\"deeplink\",\"uri\":\"pawnroll://signal\"}" >&7
    echo "{\"cmd\":\"frames\",\"n\":2}" >&7
    until [ "$(wc -l < "$DIR/out.jsonl")" -ge 3 ]; do sleep 0.05; done
    kill -$SIG $pid; wait $pid; echo "status=$?"; exec 7>&-)sh";
    // A shell starts a background job with SIGINT ignored; a terminal's job has it.
    std::string interrupted = driver;
    interrupted.replace(interrupted.find("\"$EXE\" --headless"), 6,
                        "env --default-signal=INT \"$EXE\"");
    // Mesa's GL driver keeps allocations it never frees (the sanitizer build's leak check).
    const std::string window = R"(
    ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        "$EXE" --uri pawnroll://signal \
        --data-dir "$DIR/d" 2> "$DIR/err" & pid=$!
    # The log line of the link comes as the flag is set; a loaded machine may take seconds to it.
    for i in $(seq 1200); do grep -q DeepLink "$DIR/err" 2> /dev/null && break; sleep 0.05; done
    kill -HUP $pid; wait $pid; echo "status=$?")";
    const Case cases[] = {
        {"SIGTERM to the driver", "TERM"},
        {"SIGINT to the driver", "INT"},
        {"SIGHUP to the driver", "HUP"},
        {"SIGHUP to the window game", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string sig = c.script;
        const std::string script =
            sig.empty() ? window : "SIG=" + sig + "\n" + (sig == "INT" ? interrupted : driver);
        const std::string out = RunScript(script, dir);
        EXPECT_NE(out.find("status=0"), std::string::npos) << out;
        const std::string saved = RunScript(R"("$EXE" save show "$DIR/d/data")", dir);
        EXPECT_NE(saved.find("\"showExchange\": true"), std::string::npos) << saved;
    }
}

}  // namespace
}  // namespace e2e
