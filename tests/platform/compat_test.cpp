/*
 * Holds two replacement number conversions, float to text and text to double, to the results of
 * std::to_chars and std::from_chars. Float text is compared string for string through two small
 * helpers, over a list of chosen values and then a geometric sweep. Double reading runs both
 * parsers on the same text and checks them against one table, so a wrong table row fails on the
 * library side too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/pure/compat.h"

namespace {

// The text is built from the returned end pointer because std::to_chars writes no terminating
// null, and this helper treats the replacement the same way.
std::string Portable(float v, plat::FloatFormat f) {
    char buf[64];
    auto [end, ec] = plat::PortableFloatToChars(buf, buf + sizeof buf, v, f);
    EXPECT_EQ(ec, std::errc());
    return std::string(buf, end);
}

std::string Library(float v, plat::FloatFormat f) {
    char buf[64];
    // The overload without a format picks the shorter notation, so 1e10f gives "1e+10" here while
    // the fixed form gives "10000000000".
    auto [end, ec] = f == plat::FloatFormat::Fixed
                         ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, v);
    EXPECT_EQ(ec, std::errc());
    return std::string(buf, end);
}

}  // namespace

// The browser build writes numbers with the C library's bridge: it must write what the
// desktop's standard library writes for the numbers the game shows.
TEST(CompatTest, FloatTextMatchesTheStandardLibrary) {
    for (float v : {0.0f,    1.0f,      1.5f,  2.0f,  0.1f,         0.25f,       3.14159f,
                    6000.0f, 123456.0f, 1e7f,  -2.5f, 0.3f,         1.0f / 3.0f, 16777216.0f,
                    1e-3f,   99.99f,    1e-4f, 1e10f, 123456789.0f, 5e-7f})
        for (auto f : {plat::FloatFormat::Shortest, plat::FloatFormat::Fixed})
            EXPECT_EQ(Portable(v, f), Library(v, f)) << v;
    // And across the range, both forms, each reading back as the same float.
    for (float v = 1e-6f; v < 1e12f; v *= 1.37f) {
        std::string s = Portable(v, plat::FloatFormat::Shortest);
        EXPECT_EQ(s, Library(v, plat::FloatFormat::Shortest));
        EXPECT_EQ(Portable(v, plat::FloatFormat::Fixed), Library(v, plat::FloatFormat::Fixed)) << v;
        // Exact equality is right here: shortest text carries just enough digits for strtof to
        // recover the same float.
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), v) << s;
    }
    // "6000" needs four characters, so three bytes must give an error, not a cut-off number.
    char small[3];
    EXPECT_EQ(
        plat::PortableFloatToChars(small, small + sizeof small, 6000.0f, plat::FloatFormat::Fixed)
            .ec,
        std::errc::value_too_large);
}

TEST(CompatTest, DoubleReadingRefusesWhatFromCharsRefuses) {
    struct Case {
        const char* text;
        bool ok;
        double value;
        size_t used;
    } cases[] = {
        {"1.5", true, 1.5, 3},   {"-0.25", true, -0.25, 5}, {"1e3", true, 1000, 3},
        {"2x", true, 2, 1},      {"", false, 0, 0},         {" 1", false, 0, 0},
        {"+1", false, 0, 0},     {"0x10", true, 0, 1},      {"abc", false, 0, 0},
        {"3.5kg", true, 3.5, 3}, {"1e999", false, 0, 0},
    };
    for (const Case& c : cases) {
        // No row expects -7, so finding it afterwards shows that a refused parse wrote nothing.
        double portable = -7, library = -7;
        const char* end = c.text + std::strlen(c.text);
        auto p = plat::PortableDoubleFromChars(c.text, end, portable);
        auto l = std::from_chars(c.text, end, library);
        EXPECT_EQ(p.ec == std::errc(), c.ok) << c.text;
        EXPECT_EQ(l.ec == std::errc(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(portable, c.value) << c.text;
            // Checks where parsing stopped: "0x10" reads as 0 and uses one character, leaving
            // "x10" unread.
            EXPECT_EQ(p.ptr - c.text, static_cast<long>(c.used)) << c.text;
            EXPECT_EQ(l.ptr - c.text, static_cast<long>(c.used)) << c.text;
        } else {
            EXPECT_EQ(portable, -7) << c.text;  // untouched, as from_chars leaves it
        }
    }
}
