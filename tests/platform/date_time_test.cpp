/*
 * Checks that dates held as whole ticks survive text conversion and arithmetic without losing one
 * tick, and that results stay between 0 and kMaxTicks. Seven fraction digits make a tick 100
 * nanoseconds. Values near the top of the range matter most, because a double can no longer tell
 * neighbouring ticks apart there.
 */
#include <gtest/gtest.h>

#include "platform/pure/date_time.h"

using plat::DateTime;

// The save file keeps dates to the tick over the whole range: text and arithmetic must too.
TEST(DateTime, TextIsExactToTheTickAtBothEnds) {
    // The third value ends in a single tick; doubles of that size are 128 apart, so a detour
    // through double would lose it.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0001-01-01T00:00:00.0000000"},
        {DateTime::kMaxTicks, "9999-12-31T23:59:59.9999999"},
        {638000000000000001, "2022-09-28T22:13:20.0000001"},
    };
    for (const auto& [ticks, text] : cases) {
        EXPECT_EQ(DateTime(ticks).ToText(), text);
        ASSERT_TRUE(DateTime::Parse(text));
        EXPECT_EQ(DateTime::Parse(text)->Ticks(), ticks) << text;
    }
}

TEST(DateTime, AddingKeepsEveryTickOfFarOffDates) {
    const DateTime nearEnd(DateTime::kMaxTicks - 100);
    EXPECT_EQ(nearEnd.AddSeconds(0).Ticks(), DateTime::kMaxTicks - 100);
    EXPECT_EQ(nearEnd.AddSeconds(-899).Ticks(),
              DateTime::kMaxTicks - 100 - 899 * DateTime::kTicksPerSecond);
    // One second is 10,000,000 ticks but only 100 remain, so the sum stops at the maximum.
    EXPECT_EQ(nearEnd.AddSeconds(1).Ticks(), DateTime::kMaxTicks);
    EXPECT_EQ(DateTime(5).AddDays(-1).Ticks(), 0);
    // 1e300 seconds fits no int64_t, so the limit has to apply before any conversion to ticks.
    EXPECT_EQ(DateTime(0).AddSeconds(1e300).Ticks(), DateTime::kMaxTicks);
    EXPECT_EQ(DateTime(DateTime::kMaxTicks).AddSeconds(-1e300).Ticks(), 0);
}

TEST(DateTimeTest, CivilRoundTripAndImpossibleDates) {
    auto t = plat::DateTime::Parse("2024-02-29T23:59:59.1234567");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ToText(), "2024-02-29T23:59:59.1234567");
    EXPECT_FALSE(plat::DateTime::Parse("2023-02-29T00:00:00"));
    EXPECT_FALSE(plat::DateTime::Parse("2023-13-01T00:00:00"));
    EXPECT_EQ(plat::DateTime(0).ToText(), "0001-01-01T00:00:00.0000000");
    EXPECT_EQ(plat::DateTime(plat::DateTime::kMaxTicks).ToText(), "9999-12-31T23:59:59.9999999");
    // The fraction may be left out when reading, yet ToText still writes seven digits.
    auto d = plat::DateTime::Parse("2026-12-31T23:59:00");
    EXPECT_EQ(d->AddSeconds(120).ToText(), "2027-01-01T00:01:00.0000000");
    EXPECT_EQ(d->AddDays(-1).ToText(), "2026-12-30T23:59:00.0000000");
    // The result is signed: a target 899 seconds earlier gives -899.
    EXPECT_DOUBLE_EQ(d->SecondsUntil(d->AddSeconds(-899)), -899.0);
}
