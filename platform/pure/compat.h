#pragma once
// Bridges for standard libraries that lack a C++20/C++17 feature the game uses (the browser
// toolchain's libc++ has coroutines only under std::experimental and no floating-point
// to_chars/from_chars). Where the library has the feature, these are the library's own.
#include <charconv>
#include <string>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define PAWNROLL_NO_FLOAT_CHARCONV 1
#endif

namespace plat {

enum class FloatFormat { Shortest, Fixed };

// The shortest text that reads back as `value` (fixed: never in exponent form).
std::to_chars_result FloatToChars(char* first, char* last, float value,
                                  FloatFormat format = FloatFormat::Shortest);

// A double in the C locale's plain form, as std::from_chars reads it (no leading blank or '+').
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value);

// The same from the C library, for standard libraries without them (and compared with them in
// the tests).
std::to_chars_result PortableFloatToChars(char* first, char* last, float value, FloatFormat format);
std::from_chars_result PortableDoubleFromChars(const char* first, const char* last, double& value);

inline std::to_chars_result FloatToChars(char* first, char* last, float value, FloatFormat format) {
#ifdef PAWNROLL_NO_FLOAT_CHARCONV
    return PortableFloatToChars(first, last, value, format);
#else
    return format == FloatFormat::Fixed
               ? std::to_chars(first, last, value, std::chars_format::fixed)
               : std::to_chars(first, last, value);
#endif
}

inline std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
#ifdef PAWNROLL_NO_FLOAT_CHARCONV
    return PortableDoubleFromChars(first, last, value);
#else
    return std::from_chars(first, last, value);
#endif
}

}  // namespace plat
