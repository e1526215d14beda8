#pragma once
// A local wall-clock moment as ticks of 100 ns since 0001-01-01 00:00:00, the way the
// save file stores it. No time zone is attached: the game only ever deals in local time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct CivilTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int tick = 0;  // 0 .. 9'999'999 within the second
};

class DateTime {
  public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks) : ticks_(ticks) {}

    // Nothing when the fields name no real moment (2023-02-29, month 13, ...).
    static std::optional<DateTime> FromCivil(const CivilTime& c);
    CivilTime ToCivil() const;

    constexpr int64_t Ticks() const { return ticks_; }
    // Clamped to the representable range so that date arithmetic can never overflow.
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(int days) const { return AddSeconds(days * 86400.0); }
    // Whole and fractional seconds from this moment to `later` (negative when earlier).
    double SecondsUntil(DateTime later) const;

    // "YYYY-MM-DDTHH:MM:SS.fffffff", exact to the tick.
    std::string ToText() const;
    // Accepts that form, and without the fraction (or with 1 to 7 fraction digits).
    static std::optional<DateTime> Parse(std::string_view text);

    constexpr auto operator<=>(const DateTime&) const = default;

  private:
    int64_t ticks_ = 0;
};

}  // namespace plat
