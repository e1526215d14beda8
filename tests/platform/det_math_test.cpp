/*
 * Checks sine, cosine, tangent and power functions whose float results must not vary between
 * targets. Fixed inputs are compared with exact hexadecimal floats, then 20,000 rounds of
 * repeatable pseudo-random inputs are compared with the double functions rounded to float. The
 * last test covers zeros, infinities and NaN, where the sign of a zero result matters as well.
 */
#include "platform/pure/det_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The bits every target must give. The first two are die rotation steps that one C library
// rounded the wrong way; the rest are ordinary angles, a tangent near its pole and powers.
TEST(DetMath, GivesTheSameBitsOnEveryTarget) {
    // fn picks the function by letter, and y is used only by the power rows.
    struct Case {
        char fn;
        float x, y, want;
    };
    // Near a zero or a pole the answer depends on digits of pi beyond float precision. The float
    // nearest pi is slightly above pi, so its sine is a tiny negative number, and the float
    // nearest pi/2 is just past the pole, so its tangent is hugely negative.
    for (Case c : {
             Case{'s', 0x1.7dcd74p-4f, 0, 0x1.7d3ff8p-4f},
             Case{'s', 0x1.c1016ep-3f, 0, 0x1.bd6accp-3f},
             Case{'s', 1.0f, 0, 0x1.aed548p-1f},
             Case{'s', 0x1.921fb6p+1f, 0, -0x1.777a5cp-24f},  // the float nearest pi
             Case{'s', 100.0f, 0, -0x1.03425cp-1f},
             Case{'c', 0x1.7dcd74p-4f, 0, 0x1.fdc6fcp-1f},
             Case{'c', 1.0f, 0, 0x1.14a28p-1f},
             Case{'c', 10000.0f, 0, -0x1.e780e8p-1f},
             Case{'t', 1.0f, 0, 0x1.8eb246p+0f},
             Case{'t', 0x1.921fb6p+0f, 0, -0x1.5d1494p+24f},             // the float nearest pi/2
             Case{'p', 0x1.ccccccp-1f, 0x1.111112p-6f, 0x1.ff1a0ap-1f},  // a damping step
             Case{'p', 2.0f, 10.0f, 1024.0f},
             Case{'p', 10.0f, -3.0f, 0x1.0624dep-10f},
             Case{'p', -2.0f, 3.0f, -8.0f},
             Case{'p', 1.5f, 20.0f, 0x1.9fa838p+11f},
         }) {
        float got = 0;
        switch (c.fn) {
            case 's':
                got = plat::DetSin(c.x);
                break;
            case 'c':
                got = plat::DetCos(c.x);
                break;
            case 't':
                got = plat::DetTan(c.x);
                break;
            default:
                got = plat::DetPow(c.x, c.y);
                break;
        }
        // Hexadecimal output shows a difference in the last bit, which default decimal output
        // could hide.
        EXPECT_EQ(got, c.want) << c.fn << " " << std::hexfloat << c.x << " " << c.y;
    }
}

// `want` is the double reference; the float answer must be its rounding, unless the reference
// sits too close to a tie between two floats to tell.
::testing::AssertionResult RoundsTo(float got, double want) {
    // Rounding the double to float can go either way when it lies almost halfway between two
    // floats, as its own last bits may be off.
    const float r = static_cast<float>(want);
    if (got == r || (std::isnan(got) && std::isnan(want))) return ::testing::AssertionSuccess();
    // For neighbouring floats this midpoint is the tie itself. With got 1 and r 1 + 2^-23 it is 1
    // + 2^-24, and got passes only if want is within about 1e-15 of that. A got two floats away
    // has its midpoint on a float, too far from want to pass.
    const double tie = (static_cast<double>(got) + r) / 2;
    if (std::fabs(want - tie) <= std::fabs(want) * 1e-15) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << got << " for " << want;
}

TEST(DetMath, RoundsCorrectlyOverTheAnglesAndPowersTheGameUses) {
    std::uint32_t s = 12345;
    auto next = [&s](float lo, float hi) {
        // Unsigned overflow wraps by definition, so the fixed seed gives the same sequence
        // everywhere.
        s = s * 1664525u + 1013904223u;
        // Dropping 8 bits leaves 24, which a float holds exactly; the factor 2^-24 then scales
        // them to below 1.
        return lo + (hi - lo) * static_cast<float>(s >> 8) * 0x1p-24f;
    };
    for (int i = 0; i < 20000; ++i) {
        const float a = next(-40.0f, 40.0f), small = next(-0.01f, 0.01f);
        ASSERT_TRUE(RoundsTo(plat::DetSin(a), std::sin(static_cast<double>(a)))) << a;
        ASSERT_TRUE(RoundsTo(plat::DetCos(a), std::cos(static_cast<double>(a)))) << a;
        ASSERT_TRUE(RoundsTo(plat::DetSin(small), std::sin(static_cast<double>(small)))) << small;
        ASSERT_TRUE(RoundsTo(plat::DetTan(a), std::tan(static_cast<double>(a)))) << a;
        float sin, cos;
        plat::DetSinCos(a, &sin, &cos);
        // The combined call must agree exactly with the separate ones, so callers can switch
        // between them without changing results.
        ASSERT_EQ(sin, plat::DetSin(a));
        ASSERT_EQ(cos, plat::DetCos(a));
        // The base is kept non-negative because a negative base with a fractional exponent gives
        // NaN.
        const float x = next(0.0f, 4.0f), y = next(-30.0f, 30.0f);
        ASSERT_TRUE(RoundsTo(plat::DetPow(x, y), std::pow(static_cast<double>(x), y)))
            << x << " " << y;
    }
}

TEST(DetMath, KeepsTheCLibrarysSpecialCases) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // -0.0f == 0.0f is true, so only the sign bit shows that the sign was kept.
    EXPECT_TRUE(std::signbit(plat::DetSin(-0.0f)));
    EXPECT_TRUE(std::signbit(plat::DetTan(-0.0f)));
    EXPECT_EQ(plat::DetCos(-0.0f), 1.0f);
    EXPECT_TRUE(std::isnan(plat::DetSin(inf)));
    EXPECT_TRUE(std::isnan(plat::DetCos(-inf)));
    EXPECT_TRUE(std::isnan(plat::DetTan(nan)));
    struct Case {
        float x, y, want;
    };
    // Odd whole exponents keep the sign of a negative base and even ones drop it: -0 cubed is -0,
    // but -0 squared is +0. 2^30 is even, so -2 raised to it overflows to +infinity. 10^40 is
    // above the float range, and 10^-50 is below the smallest float and gives 0.
    for (Case c : {
             Case{nan, 0.0f, 1.0f},
             Case{1.0f, nan, 1.0f},
             Case{-1.0f, inf, 1.0f},
             Case{0.5f, inf, 0.0f},
             Case{0.5f, -inf, inf},
             Case{2.0f, inf, inf},
             Case{2.0f, -inf, 0.0f},
             Case{0.0f, -1.0f, inf},
             Case{-0.0f, -3.0f, -inf},
             Case{-0.0f, 3.0f, -0.0f},
             Case{-0.0f, 2.0f, 0.0f},
             Case{-inf, 3.0f, -inf},
             Case{-inf, -3.0f, -0.0f},
             Case{inf, -0.5f, 0.0f},
             Case{-2.0f, 0x1p30f, inf},
             Case{10.0f, 40.0f, inf},
             Case{10.0f, -50.0f, 0.0f},
         }) {
        const float got = plat::DetPow(c.x, c.y);
        EXPECT_EQ(got, c.want) << c.x << " " << c.y;
        EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.x << " " << c.y;
    }
    // NaN is unequal even to itself, so these results cannot go in the table above.
    EXPECT_TRUE(std::isnan(plat::DetPow(-2.0f, 0.5f)));
    EXPECT_TRUE(std::isnan(plat::DetPow(nan, 2.0f)));
}

}  // namespace
