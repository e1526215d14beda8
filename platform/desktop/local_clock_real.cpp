/*
 * Splits the system clock's reading into whole seconds, which localtime_r turns into local civil
 * time, and a remainder counted in units of 100 nanoseconds.
 */
#include "platform/desktop/local_clock_real.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace plat {

DateTime LocalClockReal::Now() const {
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    auto sub = std::chrono::duration_cast<std::chrono::nanoseconds>(
                   now - std::chrono::system_clock::from_time_t(secs))
                   .count();
    std::tm local{};
    localtime_r(&secs, &local);
    // The seconds are capped at 59 because tm_sec may be 60 in a leap second. A remainder of 0.25
    // s becomes 2,500,000 units.
    CivilTime c{local.tm_year + 1900,
                local.tm_mon + 1,
                local.tm_mday,
                local.tm_hour,
                local.tm_min,
                std::min(local.tm_sec, 59),
                static_cast<int>(sub / 100)};
    auto t = DateTime::FromCivil(c);
    return t ? *t : DateTime();
}

}  // namespace plat
