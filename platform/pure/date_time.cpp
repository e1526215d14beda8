/*
 * Converts between a single tick count and calendar fields, and between that count and text. Text
 * goes through the fields both ways: Parse fills a CivilTime and leaves the range checks to
 * FromCivil, while ToText prints what ToCivil returns. The constructor accepts any tick count, so
 * ToCivil and AddSeconds first clamp it to the supported range.
 */
#include "platform/pure/date_time.h"

#include <cmath>
#include <cstdio>

namespace plat {
namespace {

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, since it indexes the table.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 to the given date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
    // Counts the whole years before y, then the whole months: 2000-03-01 gives 1999 * 365 + 499 -
    // 19 + 4 = 730119, plus 31 + 29, so 730179.
    int64_t yy = y - 1;
    int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    for (int i = 1; i < m; ++i)
        days += DaysInMonth(y, i);
    return days + d - 1;
}

}  // namespace

std::optional<DateTime> DateTime::FromCivil(const CivilTime& c) {
    // The month has to pass before the next line, where DaysInMonth uses it as an index.
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12) return std::nullopt;
    if (c.day < 1 || c.day > DaysInMonth(c.year, c.month)) return std::nullopt;
    if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 ||
        c.second > 59 || c.tick < 0 || c.tick >= kTicksPerSecond)
        return std::nullopt;
    int64_t secs =
        DaysFromCivil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
    return DateTime(secs * kTicksPerSecond + c.tick);
}

CivilTime DateTime::ToCivil() const {
    CivilTime c;
    int64_t t = ticks_ < 0 ? 0 : (ticks_ > kMaxTicks ? kMaxTicks : ticks_);
    int64_t days = t / kTicksPerDay;
    int64_t rest = t % kTicksPerDay;
    c.tick = static_cast<int>(rest % kTicksPerSecond);
    int64_t secs = rest / kTicksPerSecond;
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    // 400-year cycles have 146097 days.
    int64_t cycles = days / 146097;
    // With whole cycles removed, the year loop below runs fewer than 400 times.
    days %= 146097;
    int year = static_cast<int>(cycles * 400) + 1;
    for (;;) {
        int len = IsLeap(year) ? 366 : 365;
        if (days < len) break;
        days -= len;
        ++year;
    }
    int month = 1;
    // days counts from 0 here: 59 in a leap year less 31 leaves 28, which is below 29, so the date
    // is February 29.
    while (days >= DaysInMonth(year, month)) {
        days -= DaysInMonth(year, month);
        ++month;
    }
    c.year = year;
    c.month = month;
    c.day = static_cast<int>(days) + 1;
    return c;
}

DateTime DateTime::AddSeconds(double seconds) const {
    // NaN would pass both range tests below, and converting it to an integer is undefined.
    if (std::isnan(seconds)) return DateTime(0);
    // Beyond +-4e11 s (more than the whole range) the result is an end of the range; within
    // it the sum fits 64 bits. Integer arithmetic keeps every tick of far-off dates exact.
    int64_t base = ticks_ < 0 ? 0 : (ticks_ > kMaxTicks ? kMaxTicks : ticks_);
    if (seconds >= 4.0e11) return DateTime(kMaxTicks);
    if (seconds <= -4.0e11) return DateTime(0);
    // The whole seconds are multiplied as integers, because a double holds only 53 bits and would
    // round large tick counts. Only the fraction is rounded, to the nearest tick: -1.5 gives
    // -10000000 and -5000000.
    double whole = std::trunc(seconds);
    int64_t ticks = base + static_cast<int64_t>(whole) * kTicksPerSecond +
                    static_cast<int64_t>(std::llround((seconds - whole) * kTicksPerSecond));
    if (ticks < 0) return DateTime(0);
    if (ticks > kMaxTicks) return DateTime(kMaxTicks);
    return DateTime(ticks);
}

double DateTime::SecondsUntil(DateTime later) const {
    int64_t diff = later.ticks_ - ticks_;  // both within 0..kMaxTicks: no overflow
    // Dividing before converting keeps the fraction, which a large tick count turned into a double
    // would lose. Quotient and remainder share the sign: -15000000 gives -1 and -0.5.
    return static_cast<double>(diff / kTicksPerSecond) +
           static_cast<double>(diff % kTicksPerSecond) / kTicksPerSecond;
}

std::string DateTime::ToText() const {
    CivilTime c = ToCivil();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second, c.tick);
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view s) {
    // Takes digits only, so a sign or blank fails, and leaves out unchanged on failure.
    auto num = [&](size_t pos, size_t len, int& out) {
        if (pos + len > s.size()) return false;
        int v = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + (s[i] - '0');
        }
        out = v;
        return true;
    };
    CivilTime c;
    // The length is tested first, so the fixed positions that follow exist.
    if (s.size() < 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') ||
        s[13] != ':' || s[16] != ':')
        return std::nullopt;
    if (!num(0, 4, c.year) || !num(5, 2, c.month) || !num(8, 2, c.day) || !num(11, 2, c.hour) ||
        !num(14, 2, c.minute) || !num(17, 2, c.second))
        return std::nullopt;
    if (s.size() > 19) {
        // Lengths 21 to 27 mean a point followed by 1 to 7 digits; a bare point is refused.
        if (s[19] != '.' || s.size() < 21 || s.size() > 27) return std::nullopt;
        size_t digits = s.size() - 20;
        int frac = 0;
        if (!num(20, digits, frac)) return std::nullopt;
        // Scales the fraction to ticks: ".5" reads as 5 and becomes 5000000.
        for (size_t i = digits; i < 7; ++i)
            frac *= 10;
        c.tick = frac;
    }
    return FromCivil(c);
}

}  // namespace plat
