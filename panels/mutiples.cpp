/*
 * Turns multipliers into payouts and label text, keeping float products within the 32-bit integer
 * range.
 */
#include "panels/mutiples.h"

#include <cmath>
#include <limits>

#include "platform/pure/compat.h"

int32_t TruncProduct(float mutiple, int32_t num) {
    const float product = std::trunc(mutiple * static_cast<float>(num));
    // NaN fails both range checks below and casting it to an integer is undefined, so it is caught
    // first.
    if (std::isnan(product)) return 0;
    // 2^31 is exact in a float; anything at or past it does not fit.
    if (product >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (product < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

std::string FloatText(float value) {
    char buf[32];
    auto [end, ec] = plat::FloatToChars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

float MutipleAtRest(const std::array<float, 5>& mutiples, size_t slot) {
    // With five slots, a rest on slot 4 wraps to (4 + 1) % 5 = 0.
    return mutiples[(slot + 1) % mutiples.size()];
}

std::string MutipleLabel(float mutiple) {
    return "x" + FloatText(mutiple);
}
