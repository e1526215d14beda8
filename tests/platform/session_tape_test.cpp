// The session tape: what goes in comes back frame by frame, a cut tape ends at its last whole
// frame, and damaged or foreign bytes are refused in words, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/pure/bounded_file.h"
#include "platform/pure/session_tape.h"
#include "tests/support/temp_dir.h"

namespace {

using plat::TapeEvent;
using plat::TapeKind;
using plat::TapeReader;
using plat::TapeWriter;

TapeEvent Ev(TapeKind kind) {
    TapeEvent e;
    e.kind = kind;
    return e;
}

plat::TapeHeader Header() {
    plat::TapeHeader h;
    h.build = "0.1.0";
    h.seed = 0xfeedfacecafebeefull;
    h.clockStart = 638'000'000'000'000'000;
    h.scripted = true;
    h.windowWidth = 540;
    h.windowHeight = 960;
    h.record = std::string("\0\1\2record", 9);
    h.settingsJson = R"({"app_name":"x"})";
    h.configName = "built-in";
    h.configHash = "0123456789abcdef";
    h.startupLinks = {"pawnroll://a?b=1"};
    return h;
}

// A session's worth of frames: the headless rate, a window's jittery times in 0.1 ms steps, a
// stall, and a time that is no whole number of steps; events in some frames.
struct Played {
    std::vector<double> dts;
    std::vector<std::vector<TapeEvent>> events;  // per frame, [0] the start-up
};

Played Session(int frames) {
    Played p;
    p.events.resize(frames + 1);
    TapeEvent avail = Ev(TapeKind::AdAvailable);
    avail.flag = true;
    p.events[0].push_back(avail);
    std::mt19937 rng(5);
    for (int i = 1; i <= frames; ++i) {
        double dt = 1.0 / 60;
        if (i > frames / 3) dt = (160 + static_cast<int>(rng() % 20)) / 10000.0;
        if (i == frames / 2) dt = 1.0 / 3;        // a stall
        if (i == frames / 2 + 1) dt = 0.0123456;  // no whole number of steps
        p.dts.push_back(dt);
        if (i % 97 == 0) {
            TapeEvent tap = Ev(TapeKind::Tap);
            tap.x = 540.5f;
            tap.y = static_cast<float>(i);
            p.events[i].push_back(tap);
        }
        if (i % 250 == 0) {
            TapeEvent http = Ev(TapeKind::Http);
            http.a = i;
            http.b = 200;
            http.s1 = std::string("1\0\xff", 3);
            p.events[i].push_back(http);
            TapeEvent jump = Ev(TapeKind::ClockSet);
            jump.ticks = -5 + i;
            p.events[i].push_back(jump);
        }
        if (i % 300 == 0) {
            TapeEvent check = Ev(TapeKind::Check);
            check.digests = {1, 2, ~0ull, static_cast<uint64_t>(i)};
            p.events[i].push_back(check);
        }
    }
    return p;
}

std::string Write(const Played& p, bool finish) {
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "t.pawnrec").string();
    {
        TapeWriter w;
        w.Begin(Header());
        std::string error;
        EXPECT_TRUE(w.Attach(path, &error)) << error;
        for (const TapeEvent& e : p.events[0])
            w.Add(e);
        for (size_t i = 0; i < p.dts.size(); ++i) {
            w.Frame(p.dts[i]);
            for (const TapeEvent& e : p.events[i + 1])
                w.Add(e);
        }
        TapeEvent end = Ev(TapeKind::End);
        end.flag = true;
        end.digests = {7};
        if (finish) w.Finish(end);
    }
    std::string why;
    return *plat::ReadRegularFile(path, 1 << 24, &why);
}

bool SameEvent(const TapeEvent& a, const TapeEvent& b) {
    return a.kind == b.kind && a.x == b.x && a.y == b.y && a.a == b.a && a.b == b.b && a.c == b.c &&
           a.ticks == b.ticks && a.flag == b.flag && a.s1 == b.s1 && a.s2 == b.s2 && a.s3 == b.s3 &&
           a.digests == b.digests;
}

TEST(SessionTape, WhatIsWrittenIsReadBackFrameByFrame) {
    const Played p = Session(3000);
    const std::string bytes = Write(p, true);
    // An hour at this rate stays well under a megabyte.
    EXPECT_LT(bytes.size() * 72, 1'000'000u);
    TapeReader r;
    std::string error;
    ASSERT_TRUE(r.OpenBytes(bytes, &error)) << error;
    const plat::TapeHeader& h = r.Header();
    EXPECT_EQ(h.seed, Header().seed);
    EXPECT_EQ(h.clockStart, Header().clockStart);
    EXPECT_EQ(h.record, Header().record);
    EXPECT_EQ(h.startupLinks, Header().startupLinks);
    EXPECT_TRUE(h.scripted);
    TapeReader::Frame f;
    size_t n = 0;
    while (r.Next(f)) {
        ASSERT_EQ(f.number, n);
        if (n > 0) {
            ASSERT_EQ(f.dt, p.dts[n - 1]) << "frame " << n;
        }
        ASSERT_EQ(f.events.size(), p.events[n].size()) << "frame " << n;
        for (size_t i = 0; i < f.events.size(); ++i)
            EXPECT_TRUE(SameEvent(f.events[i], p.events[n][i])) << "frame " << n;
        ++n;
    }
    EXPECT_EQ(n, p.dts.size() + 1);
    EXPECT_TRUE(r.Error().empty()) << r.Error();
    EXPECT_FALSE(r.Cut());
    ASSERT_TRUE(r.End());
    EXPECT_EQ(r.End()->digests, std::vector<uint64_t>{7});
}

// A game killed while recording: at every length the tape replays whole frames only, and
// never more of them than were written.
TEST(SessionTape, ACutTapeEndsAtItsLastWholeFrame) {
    const Played p = Session(700);
    const std::string bytes = Write(p, false);
    size_t headerEnd = 0;
    for (size_t len = 0; len <= bytes.size(); ++len) {
        TapeReader r;
        std::string error;
        if (!r.OpenBytes(bytes.substr(0, len), &error)) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        if (!headerEnd) headerEnd = len;
        TapeReader::Frame f;
        size_t n = 0;
        while (r.Next(f)) {
            if (n > 0) {
                ASSERT_EQ(f.dt, p.dts[n - 1]);
            }
            ASSERT_EQ(f.events.size(), p.events[n].size()) << "length " << len << " frame " << n;
            ++n;
        }
        EXPECT_TRUE(r.Cut()) << "length " << len;
        EXPECT_TRUE(r.Error().empty()) << r.Error();
        EXPECT_LE(n, p.dts.size() + 1);
    }
    EXPECT_GT(headerEnd, 0u);
    // The file as the writer left it, once a second of frames: most of the session.
    TapeReader r;
    std::string error;
    ASSERT_TRUE(r.OpenBytes(bytes, &error));
    TapeReader::Frame f;
    size_t n = 0;
    while (r.Next(f))
        ++n;
    EXPECT_GE(n, p.dts.size() - 60);
}

TEST(SessionTape, ForeignAndDamagedBytesAreRefusedInWords) {
    const std::string good = Write(Session(400), true);
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    std::string otherVersion = good;
    otherVersion[plat::kTapeMagic.size()] = 9;
    const std::vector<Case> cases = {
        {"empty", "", "no PAWNREC mark"},
        {"another file", "PNG\r\n\x1a\n" + std::string(100, 'x'), "no PAWNREC mark"},
        {"another version", otherVersion, "format version 9 and this build reads version 1"},
        {"header cut", good.substr(0, 20), "ends inside its header"},
    };
    for (const Case& c : cases) {
        TapeReader r;
        std::string error;
        EXPECT_FALSE(r.OpenBytes(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    // Random damage anywhere in the body: an error, a cut, or other events; never a crash
    // or a frame time out of range.
    std::mt19937 rng(11);
    int refused = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string bad = good;
        for (int k = 0; k < 3; ++k)
            bad[200 + rng() % (bad.size() - 200)] = static_cast<char>(rng());
        TapeReader r;
        std::string error;
        if (!r.OpenBytes(bad, &error)) continue;
        TapeReader::Frame f;
        while (r.Next(f))
            ASSERT_TRUE(f.dt >= 0 && f.dt <= 3600);
        if (!r.Error().empty()) ++refused;
    }
    EXPECT_GT(refused, 100);
}

TEST(SessionTape, ARecordingNeverReplacesAFile) {
    testsupport::TempDir dir;
    const auto path = dir.Path() / "old.pawnrec";
    std::ofstream(path) << "keep me";
    TapeWriter w;
    w.Begin(Header());
    std::string error;
    EXPECT_FALSE(w.Attach(path.string(), &error));
    EXPECT_NE(error.find("File exists"), std::string::npos) << error;
    std::string why;
    EXPECT_EQ(*plat::ReadRegularFile(path, 100, &why), "keep me");
}

}  // namespace
