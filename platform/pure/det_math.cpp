#include "platform/pure/det_math.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Only +, -, *, / and exact operations (floor, nearbyint, ldexp, comparisons) below: IEEE
// rounds those alike everywhere. Built with -ffp-contract=off (platform/CMakeLists.txt), so
// that no compiler fuses a multiply and an add on one target and not on another.
namespace plat {
namespace {

// pi/2 in four parts of 33 bits: k times each of the first three is exact for |k| < 2^20.
constexpr double kPio2Hi = 1.5707963267341256;
constexpr double kPio2Mid = 6.077100506303966e-11;
constexpr double kPio2Lo = 2.0222662487111665e-21;
constexpr double kPio2Tail = 8.4784276603689e-32;
constexpr double kTwoOverPi = 0.6366197723675814;

// x - k pi/2 with |result| <= about pi/4, and k mod 4. Exact to double precision for every
// float below 2^20 (all the angles the game meets); beyond that still the same everywhere.
double Reduce(double x, int* quadrant) {
    const double k = std::nearbyint(x * kTwoOverPi);
    const double r = (((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo) - k * kPio2Tail;
    const double q = k - 4.0 * std::floor(k * 0.25);  // exact: k is a whole number
    *quadrant = static_cast<int>(q);
    return r;
}

// sin(r) = r + r z (the series below), z = r^2: Taylor, for |r| <= 0.8 (the first term left
// out is below 1e-25).
constexpr double kSin[] = {-0.16666666666666666,   0.008333333333333333,   -0.0001984126984126984,
                           2.7557319223985893e-06, -2.505210838544172e-08, 1.6059043836821613e-10,
                           -7.647163731819816e-13, 2.8114572543455206e-15, -8.22063524662433e-18,
                           1.9572941063391263e-20, -3.868170170630684e-23};
// cos(r) = 1 + z (the series below).
constexpr double kCos[] = {-0.5,
                           0.041666666666666664,
                           -0.001388888888888889,
                           2.48015873015873e-05,
                           -2.755731922398589e-07,
                           2.08767569878681e-09,
                           -1.1470745597729725e-11,
                           4.779477332387385e-14,
                           -1.5619206968586225e-16,
                           4.110317623312165e-19,
                           -8.896791392450574e-22,
                           1.6117375710961184e-24};
// atanh(s) = s + s z (the series below), z = s^2, |s| <= 0.172.
constexpr double kLog[] = {0.3333333333333333,   0.2,
                           0.14285714285714285,  0.1111111111111111,
                           0.09090909090909091,  0.07692307692307693,
                           0.06666666666666667,  0.058823529411764705,
                           0.05263157894736842,  0.047619047619047616,
                           0.043478260869565216, 0.04};
// exp(r), |r| <= 0.35.
constexpr double kExp[] = {1.0,
                           1.0,
                           0.5,
                           0.16666666666666666,
                           0.041666666666666664,
                           0.008333333333333333,
                           0.001388888888888889,
                           0.0001984126984126984,
                           2.48015873015873e-05,
                           2.7557319223985893e-06,
                           2.755731922398589e-07,
                           2.505210838544172e-08,
                           2.08767569878681e-09,
                           1.6059043836821613e-10,
                           1.1470745597729725e-11,
                           7.647163731819816e-13,
                           4.779477332387385e-14};

// c[0] + z (c[1] + z (c[2] + ...)), in that order.
template <std::size_t N>
double Horner(double z, const double (&c)[N]) {
    double p = c[N - 1];
    for (std::size_t i = N - 1; i-- > 0;)
        p = c[i] + z * p;
    return p;
}

double SinKernel(double r) {
    const double z = r * r;
    const double p = Horner(z, kSin);
    return r + r * z * p;
}

double CosKernel(double r) {
    const double z = r * r;
    const double p = Horner(z, kCos);
    return 1.0 + z * p;
}

// Below this sin and tan round to x itself, and cos to 1; it also keeps the sign of a zero.
constexpr float kTiny = 0x1p-12f;

bool Finite(float x) {
    return x - x == 0.0f;
}

constexpr double kLn2Hi = 0.6931471803691238;  // 32 bits: e * kLn2Hi is exact
constexpr double kLn2Lo = 1.9082149292705877e-10;
constexpr double kInvLn2 = 1.4426950408889634;

// log(x) for a positive, finite, normal double.
double Log(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int e = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    bits = (bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL;
    double m;
    std::memcpy(&m, &bits, sizeof m);
    if (m > 1.4142135623730951) {
        m *= 0.5;
        ++e;
    }
    // log(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172.
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double p = Horner(z, kLog);
    const double logm = 2.0 * s + 2.0 * s * z * p;
    return e * kLn2Hi + (e * kLn2Lo + logm);
}

// exp(t) for |t| <= 110.
double Exp(double t) {
    const double k = std::nearbyint(t * kInvLn2);
    const double r = (t - k * kLn2Hi) - k * kLn2Lo;  // |r| <= 0.35
    const double p = Horner(r, kExp);
    return std::ldexp(p, static_cast<int>(k));
}

bool IsWhole(float y) {
    return std::floor(y) == y;
}
// Every float from 2^24 up is even.
bool IsOdd(float y) {
    return IsWhole(y) && std::fabs(y) < 0x1p24f && static_cast<std::int32_t>(y) % 2 != 0;
}

}  // namespace

void DetSinCos(float x, float* sin, float* cos) {
    if (!Finite(x)) {
        *sin = *cos = x - x;
        return;
    }
    if (std::fabs(x) < kTiny) {
        *sin = x;
        *cos = 1.0f;
        return;
    }
    int q;
    const double r = Reduce(x, &q);
    const double s = SinKernel(r), c = CosKernel(r);
    const double sines[4] = {s, c, -s, -c};
    const double cosines[4] = {c, -s, -c, s};
    *sin = static_cast<float>(sines[q]);
    *cos = static_cast<float>(cosines[q]);
}

float DetSin(float x) {
    float s, c;
    DetSinCos(x, &s, &c);
    return s;
}

float DetCos(float x) {
    float s, c;
    DetSinCos(x, &s, &c);
    return c;
}

float DetTan(float x) {
    if (!Finite(x)) return x - x;
    if (std::fabs(x) < kTiny) return x;
    int q;
    const double r = Reduce(x, &q);
    const double s = SinKernel(r), c = CosKernel(r);
    return static_cast<float>(q % 2 == 0 ? s / c : -c / s);
}

float DetPow(float x, float y) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    if (y == 0.0f || x == 1.0f) return 1.0f;
    if (x != x || y != y) return x + y;
    const bool oddY = IsOdd(y);
    const float sign = (x < 0.0f && oddY) ? -1.0f : 1.0f;
    const float ax = std::fabs(x);
    if (!Finite(y)) {
        if (ax == 1.0f) return 1.0f;
        return (ax > 1.0f) == (y > 0.0f) ? kInf : 0.0f;
    }
    if (ax == 0.0f || !Finite(x)) {
        // 0 and infinity: the size is 0 or infinity, the sign that of x for an odd y.
        const bool big = (ax == 0.0f) == (y < 0.0f);
        return std::copysign(big ? kInf : 0.0f, oddY ? x : 1.0f);
    }
    if (x < 0.0f && !IsWhole(y)) return std::numeric_limits<float>::quiet_NaN();
    const double t = static_cast<double>(y) * Log(ax);
    if (t > 100.0) return sign * kInf;
    if (t < -110.0) return sign * 0.0f;
    return static_cast<float>(sign * Exp(t));
}

}  // namespace plat
