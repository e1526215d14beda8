/*
 * Pins down the random source: whole-number ranges leave out their upper end, float ranges include
 * it, and equal seeds give equal draws.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/pure/random.h"

TEST(RandomTest, DrawsStayInTheirBoundsAndReachBothEnds) {
    plat::Random r(42);
    std::map<int, int> seen;
    bool lowF = false, highF = false;
    for (int i = 0; i < 20000; ++i) {
        int v = r.Range(0, 6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++seen[v];
        float f = r.Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        ASSERT_LT(r.Pick(3), 3u);
    }
    // Values are already known to lie in 0 to 5, so six keys mean each was drawn. Empty and
    // reversed ranges give back the lower argument.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(7, 3), 7);
    // Both ends of a float draw are reachable: the mapping has exactly 2^24 - 1 steps.
    plat::Random e(1);
    for (int i = 0; i < 40'000'000 && !(lowF && highF); ++i) {
        float f = e.Range(0.0f, 1.0f);
        lowF = lowF || f == 0.0f;
        highF = highF || f == 1.0f;
    }
    EXPECT_TRUE(lowF && highF);
}

TEST(RandomTest, TheSameSeedGivesTheSameGame) {
    // Drawing from both in turn would also expose state shared between generators.
    plat::Random a(7), b(7);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    plat::Random c(7);
    EXPECT_EQ(c.NextU64(), plat::Random(7).NextU64());
}
