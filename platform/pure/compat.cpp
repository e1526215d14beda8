#include "platform/pure/compat.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace plat {

std::to_chars_result PortableFloatToChars(char* first, char* last, float value,
                                          FloatFormat format) {
    std::string text;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    } else {
        // The fewest significant digits that read back as the same float, in exponent form.
        char sci[48];
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
            if (std::strtof(sci, nullptr) == value) break;
        }
        std::string s = sci, sign;
        if (s[0] == '-') {
            sign = "-";
            s.erase(0, 1);
        }
        const size_t e = s.find('e');
        std::string mantissa = s.substr(0, e), digits;
        for (char c : mantissa)
            if (c != '.') digits += c;
        const int exponent = std::atoi(s.c_str() + e + 1);
        // The same digits written out without an exponent.
        std::string fixed;
        const int count = static_cast<int>(digits.size());
        if (value == 0) {
            fixed = "0";
        } else if (exponent + 1 >= count) {
            // A whole number past the digits: its exact value, as the standard library writes it.
            char whole[48];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
            fixed = whole;
        } else if (exponent >= 0) {
            fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<size_t>(exponent + 1));
        } else {
            fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
        // As std::to_chars: the shorter form, the fixed one on a tie.
        text = sign + (format == FloatFormat::Fixed || fixed.size() <= s.size() ? fixed : s);
    }
    if (text.size() > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

std::from_chars_result PortableDoubleFromChars(const char* first, const char* last, double& value) {
    std::string text(first, last);
    // What from_chars refuses and strtod takes: blanks, a plus sign; and where strtod reads
    // hexadecimal, from_chars reads the "0" before the x.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+')
        return {first, std::errc::invalid_argument};
    const size_t zero = text[0] == '-' ? 1 : 0;
    if (text.size() > zero + 1 && text[zero] == '0' &&
        (text[zero + 1] == 'x' || text[zero + 1] == 'X'))
        text.resize(zero + 1);
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

}  // namespace plat
