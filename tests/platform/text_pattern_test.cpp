/*
 * Checks the pattern matcher in three ways: against std::regex on every pairing of pattern and
 * text, on texts too long for a matcher that recurses per character, and on patterns that Compile
 * must refuse with a message.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/pure/text_pattern.h"

namespace {

// The patterns the settings use and a few more shapes, against texts around their edges. On
// these short texts std::regex is the reference.
TEST(TextPattern, MatchesAsARegularExpressionWould) {
    // Some shapes need more than a greedy first try. For "abcd", (ab|a)(c|bcd) fails with ab and
    // c, which leave the d over, and matches only as a and bcd. A closing [] is an empty class
    // that matches no character, so the ? after it must allow zero uses, as in "--.0ab".
    const std::vector<std::string> patterns = {
        "[0-9a-f]{8}",
        "[0-9a-z]{12}",
        "[^\\x00-\\x1f\\x7f]{1,100}",
        "https?://[^\\s?#]+",
        "(https?://[^\\s#]+)?",
        "[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+",
        "before_close|after_close|never",
        "a{2,}b?c*",
        "(ab|a)(c|bcd)",
        "x{0,3}",
        "[a-]+\\.\\d\\w.[]?",
        "",
    };
    const std::vector<std::string> texts = {
        "",
        "5c3e9a1d",
        "5c3e9a1",
        "5c3e9a1dd",
        "5C3E9A1D",
        "pr5k2m8q1x7d",
        "R208_pawn5",
        "tab\there",
        std::string(100, 'n'),
        std::string(101, 'n'),
        "caf\xc3\xa9",
        "https://install-check.pawnroll.invalid/check",
        "http://h",
        "https://",
        "https://h/p?q=1",
        "https://h/p#f",
        "https://h /p",
        "ftp://h",
        "com.pawnroll.game",
        "com",
        "com.",
        "1com.x",
        "com.x_1.Y",
        "before_close",
        "after_close",
        "never",
        "neverx",
        "aa",
        "aaaabccc",
        "a",
        "abcd",
        "ac",
        "abc",
        "xxx",
        "xxxx",
        "a-].5_z",
        "--.0ab",
    };
    for (const std::string& p : patterns) {
        std::string error;
        auto compiled = plat::TextPattern::Compile(p, &error);
        ASSERT_TRUE(compiled) << p << ": " << error;
        const std::regex reference(p);
        for (const std::string& t : texts)
            EXPECT_EQ(compiled->Matches(t), std::regex_match(t, reference)) << p << " on " << t;
    }
}

TEST(TextPattern, LongTextsTakeNoStack) {
    auto url = plat::TextPattern::Compile("https?://[^\\s?#]+", nullptr);
    ASSERT_TRUE(url);
    std::string text = "https://" + std::string(1'000'000, 'a');
    EXPECT_TRUE(url->Matches(text));
    // The ? is outside the class, so the match fails only at the last character, and giving back
    // earlier ones cannot help.
    text.back() = '?';
    EXPECT_FALSE(url->Matches(text));
}

TEST(TextPattern, RefusesWhatItDoesNotKnow) {
    // ^ and $ are refused although std::regex accepts them. In the last pattern neither count
    // exceeds 1000, but nested they ask for 1,000,000 copies, so a limit on single counts would
    // not catch it.
    for (const char* bad : {"(", "a)", "[a-", "[z-a]", "*a", "a{", "a{3,2}", "a{1001}", "\\", "\\q",
                            "\\x4", "^a", "a$", "(a{1000}){1000}"}) {
        std::string error;
        EXPECT_FALSE(plat::TextPattern::Compile(bad, &error)) << bad;
        EXPECT_NE(error, "") << bad;
    }
}

}  // namespace
