#include "engine/NumberText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// Written on snprintf and strtod, which every C library has, rather than on
// the floating-point std::to_chars and std::from_chars, which not every
// standard library has: one code path on every target. Both C functions
// follow the locale's decimal point, so the point is swapped on the way in
// and out.

namespace engine {
namespace {

char DecimalPoint() {
    const char* point = std::localeconv()->decimal_point;
    return point && point[0] ? point[0] : '.';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool StartsWithNoCase(const char* first, const char* last, const char* word) {
    for (; *word; ++word, ++first)
        if (first == last || (*first | 0x20) != *word) return false;
    return true;
}

template <class T>
T Convert(const char* text, char** end) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, end);
    else
        return std::strtod(text, end);
}

template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
    const char* at = first;
    bool negative = at != last && *at == '-';
    if (negative) ++at;
    if (StartsWithNoCase(at, last, "inf")) {
        at += StartsWithNoCase(at, last, "infinity") ? 8 : 3;
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {at, std::errc()};
    }
    if (StartsWithNoCase(at, last, "nan")) {
        at += 3;
        // nan(chars): the chars are letters, digits and '_'.
        if (at != last && *at == '(') {
            const char* close = at + 1;
            while (close != last &&
                   (IsDigit(*close) || ((*close | 0x20) >= 'a' && (*close | 0x20) <= 'z') ||
                    *close == '_'))
                ++close;
            if (close != last && *close == ')') at = close + 1;
        }
        value =
            negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
        return {at, std::errc()};
    }
    // The longest prefix of the form digits[.digits][e[sign]digits].
    std::string text(negative ? "-" : "");
    bool anyDigit = false, nonZero = false;
    for (; at != last && IsDigit(*at); ++at) text += *at, anyDigit = true, nonZero |= *at != '0';
    if (at != last && *at == '.') {
        text += DecimalPoint();
        for (++at; at != last && IsDigit(*at); ++at)
            text += *at, anyDigit = true, nonZero |= *at != '0';
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
    if (at != last && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
        if (exponent != last && IsDigit(*exponent)) {
            text.append(at, exponent);
            for (at = exponent; at != last && IsDigit(*at); ++at) text += *at;
        }
    }
    errno = 0;
    T result = Convert<T>(text.c_str(), nullptr);
    // Too large, or a number that is not zero read as zero.
    if (errno == ERANGE && (std::isinf(result) || (result == 0 && nonZero)))
        return {at, std::errc::result_out_of_range};
    value = result;
    return {at, std::errc()};
}

// `digits` significant digits of `value` (> 0) rounded to nearest, as a
// digit string and the power of ten of its first digit.
template <class T>
void Scientific(T value, int digits, std::string& out, int& exponent) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
    out.clear();
    const char* at = buffer;
    for (; *at && *at != 'e'; ++at)
        if (IsDigit(*at)) out += *at;
    exponent = std::atoi(at + 1);
}

template <class T>
bool ReadsBack(const std::string& digits, int exponent, T value) {
    std::string text =
        digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
    T back = 0;
    auto result = Read(text.data(), text.data() + text.size(), back);
    return result.ec == std::errc() && back == value;
}

// The next number up with as many digits.
void NextUp(std::string& digits, int& exponent) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
    } else {
        ++digits[i - 1];
    }
}

template <class T>
std::string Shortest(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    std::string sign = value < 0 ? "-" : "";
    T magnitude = std::fabs(value);

    std::string digits;
    int exponent = 0;
    for (int count = 1; count <= std::numeric_limits<T>::max_digits10; ++count) {
        Scientific(magnitude, count, digits, exponent);
        if (ReadsBack(digits, exponent, magnitude)) break;
        // Just above a power of two the gap to the number below is half the
        // gap above: the nearest text can miss while the next one up reads back.
        std::string up = digits;
        int upExponent = exponent;
        NextUp(up, upExponent);
        if (ReadsBack(up, upExponent, magnitude)) {
            digits = up, exponent = upExponent;
            break;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const int n = static_cast<int>(digits.size());
    std::string power = std::to_string(std::abs(exponent));
    if (power.size() < 2) power.insert(power.begin(), '0');
    std::string scientific = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + "e" +
                             (exponent < 0 ? "-" : "+") + power;
    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number: every text of this length reads back, and the
        // closest to the value is its exact digits.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(magnitude));
        fixed = buffer;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                digits.substr(static_cast<std::size_t>(exponent) + 1);
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace

std::string ShortestText(double value) {
    return Shortest(value);
}
std::string ShortestText(float value) {
    return Shortest(value);
}

std::from_chars_result ReadNumber(const char* first, const char* last, double& value) {
    return Read(first, last, value);
}
std::from_chars_result ReadNumber(const char* first, const char* last, float& value) {
    return Read(first, last, value);
}

}  // namespace engine
