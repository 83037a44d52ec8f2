#pragma once
#include <charconv>
#include <string>

namespace engine {

// Numbers as text, the same on every platform and in every locale: the
// shortest text that reads back as the same value, exactly as
// std::to_chars(first, last, value) writes it ("0.1", "1e+20", "-0",
// "inf", "nan"). Records and files written by one build read the same in
// another, so digests stay comparable.
std::string ShortestText(double value);
std::string ShortestText(float value);

// Reads a number as std::from_chars(first, last, value) does (general
// format: an optional '-', digits with an optional point and exponent, or
// inf, infinity, nan): `ptr` is the first character not used; on
// invalid_argument or result_out_of_range `value` is left as it was.
std::from_chars_result ReadNumber(const char* first, const char* last, double& value);
std::from_chars_result ReadNumber(const char* first, const char* last, float& value);

}  // namespace engine
