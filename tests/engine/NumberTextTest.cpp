/*
 * Checks number writing and reading from two sides, by exact text or bits rather than by
 * closeness. For writing, edge values, random bit patterns and short decimals pass through
 * ShortestText and through Standard, and the two strings must match. For reading, ReadNumber must
 * return the written double bit for bit, and must agree with std::from_chars on a table of good
 * and bad texts. Random draws use fixed seeds, so the engines repeat their sequences from run to
 * run. The last test changes the process-wide numeric locale and has to put it back before it
 * ends.
 */
#include "engine/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

// These tests compare with the standard library's floating-point charconv,
// which the native build has: the text must be exactly what it writes, so
// recorded analytics, audio records and digests stay the same.

namespace {

template <class T>
std::string Standard(T value) {
    // The longest shortest form of a double has 24 characters, as in -1.7976931348623157e+308, so
    // 64 bytes are enough for either type. std::to_chars writes no terminating zero, which is why
    // the string is built up to result.ptr.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class T>
std::vector<T> EdgeCases() {
    using L = std::numeric_limits<T>;
    // Written as doubles and narrowed to T below, so an entry can land on a neighbour: 16777217 is
    // 2^24 + 1, exact as a double but 16777216 as a float.
    const double plain[] = {0,
                            1,
                            -1,
                            0.1,
                            0.5,
                            2,
                            10,
                            100,
                            1000,
                            1e4,
                            1e5,
                            1e6,
                            1e7,
                            123456,
                            1234567,
                            0.001,
                            0.0001,
                            1e-5,
                            1e-7,
                            0.3,
                            1.0 / 3,
                            2.0 / 3,
                            3.14159265358979,
                            1e15,
                            1e16,
                            1e17,
                            1e20,
                            1e21,
                            1e22,
                            1e23,
                            9.5,
                            0.25,
                            1.5e-10,
                            16777216,
                            16777217,
                            123456789,
                            4294967296.0,
                            9007199254740993.0,
                            1.2345e20,
                            255.0 / 256,
                            60.0 / 7,
                            1.0 / 60,
                            0.016666668};
    std::vector<T> values;
    for (double v : plain) values.push_back(static_cast<T>(v));
    for (T v : {L::max(), L::lowest(), L::min(), L::denorm_min(), L::epsilon(), T(L::min() * 3)})
        values.push_back(v);
    // Powers of two, where the gap below is half the gap above.
    for (int e = L::min_exponent - 1; e < L::max_exponent; e += 7)
        values.push_back(std::ldexp(T(1), e));
    for (int e = -40; e <= 40; ++e) values.push_back(static_cast<T>(std::pow(10.0, e)));
    // The negatives go into a copy because pushing into the vector being looped over could
    // reallocate it and invalidate the loop.
    std::vector<T> withNegatives = values;
    for (T v : values) withNegatives.push_back(-v);
    withNegatives.push_back(-T(0));
    withNegatives.push_back(L::infinity());
    withNegatives.push_back(-L::infinity());
    withNegatives.push_back(L::quiet_NaN());
    return withNegatives;
}

// Callers name both T and Bits. With Bits given explicitly, a lambda without captures converts to
// the function pointer; a deduced Bits would not accept a lambda. Bits must have the size of T, or
// std::bit_cast does not compile.
template <class T, class Bits>
void CompareWithStandard(Bits (*draw)(std::mt19937_64&)) {
    for (T value : EdgeCases<T>())
        EXPECT_EQ(engine::ShortestText(value), Standard(value)) << Standard(value);
    // Any bit pattern: every exponent, subnormals and all.
    std::mt19937_64 random(20261225);
    // ADD_FAILURE lets the loop go on, so this count ends it after ten mismatches instead of
    // flooding the log with up to 60000.
    int mismatches = 0;
    for (int i = 0; i < 60000 && mismatches < 10; ++i) {
        T value = std::bit_cast<T>(draw(random));
        // Comparing texts rather than values also covers NaN, which is unequal to itself, and
        // tells -0 from 0.
        if (engine::ShortestText(value) != Standard(value)) {
            ++mismatches;
            ADD_FAILURE() << "bits " << std::hex << std::bit_cast<Bits>(value) << ": "
                          << engine::ShortestText(value) << " against " << Standard(value);
        }
    }
}

TEST(NumberText, DoublesAsTheStandardWritesThem) {
    CompareWithStandard<double, std::uint64_t>(
        [](std::mt19937_64& r) { return static_cast<std::uint64_t>(r()); });
}

TEST(NumberText, FloatsAsTheStandardWritesThem) {
    // The cast keeps the low 32 bits of each 64-bit draw, enough for one whole float pattern.
    CompareWithStandard<float, std::uint32_t>(
        [](std::mt19937_64& r) { return static_cast<std::uint32_t>(r()); });
}

// Values a game writes: short decimals in a small range, where the fixed and
// scientific forms come close in length.
TEST(NumberText, GameSizedNumbersAsTheStandardWritesThem) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> mantissa(-99999, 99999), power(-9, 9);
    for (int i = 0; i < 50000; ++i) {
        // The product is rounded, so it is not always the double nearest to the short decimal: 3 *
        // 0.1 gives 0.30000000000000004. Long digit strings are therefore tested here beside short
        // ones.
        double value = mantissa(random) * std::pow(10.0, power(random));
        ASSERT_EQ(engine::ShortestText(value), Standard(value));
        // The float overload must find its own shortest digits: 0.1f is written 0.1, while the
        // same value widened to double needs 0.10000000149011612.
        ASSERT_EQ(engine::ShortestText(static_cast<float>(value)),
                  Standard(static_cast<float>(value)));
    }
}

TEST(NumberText, ReadsBackWhatItWrites) {
    std::mt19937_64 random(99);
    for (int i = 0; i < 20000; ++i) {
        double value = std::bit_cast<double>(static_cast<std::uint64_t>(random()));
        // Infinities and NaNs fill one exponent out of 2048, so about ten of the 20000 draws are
        // skipped. The text of a NaN need not carry its payload, so its bits could not be expected
        // back.
        if (!std::isfinite(value)) continue;
        std::string text = engine::ShortestText(value);
        double back = 0;
        auto result = engine::ReadNumber(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(result.ec, std::errc()) << text;
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        // Bits are compared because == would accept 0 for -0.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
    }
}

// Texts read as std::from_chars reads them: the same value, the same end and
// the same error, for good numbers, numbers followed by a unit and bad text.
TEST(NumberText, ReadsAsTheStandardReads) {
    const char* cases[] = {"0",
                           "-0",
                           "1",
                           "1.5",
                           "-2.25",
                           ".5",
                           "5.",
                           "1e3",
                           "1E3",
                           "1e+3",
                           "1e-3",
                           "1e",
                           "1e+",
                           "1ex",
                           "12px",
                           "3.5mm",
                           "  1",
                           "+1",
                           "-",
                           ".",
                           "",
                           "abc",
                           "inf",
                           "-inf",
                           "INF",
                           "infinity",
                           "infinit",
                           "nan",
                           "-nan",
                           "nan(123)",
                           "nan(",
                           "NaN",
                           "0x1p3",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "4e-320",
                           "0.1e-320",
                           "000123",
                           "1.2.3",
                           "1e5e6",
                           "0.000",
                           "1e-0",
                           "3.4028235e38",
                           "3.4028236e38",
                           "1e39",
                           "1.17549435e-38",
                           "1e-45",
                           "123456789012345678901234567890",
                           "0.30000000000000004",
                           "1_000"};
    for (const char* text : cases) {
        const char* end = text + std::strlen(text);
        // The value -7 appears in none of the texts, so finding it afterwards shows that a failed
        // read left the output untouched.
        double ours = -7, theirs = -7;
        auto a = engine::ReadNumber(text, end, ours);
        auto b = std::from_chars(text, end, theirs);
        EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
        // The end is compared on errors too: std::from_chars returns the start for text that is no
        // number, but the end of the number for one out of range, such as 1e400.
        EXPECT_EQ(a.ptr - text, b.ptr - text) << '"' << text << '"';
        // NaNs are left out of the bit comparison, since two NaNs may differ in bits; the check at
        // the end of the loop asks just that both are NaN.
        if (a.ec == std::errc() && !std::isnan(theirs)) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(ours), std::bit_cast<std::uint64_t>(theirs))
                << '"' << text << '"';
        }
        if (a.ec != std::errc()) {
            EXPECT_EQ(ours, -7) << '"' << text << '"';
        }
        // Float has its own limits, so it is read separately: 3.4028235e38 rounds to the largest
        // float, while 3.4028236e38 is out of range, though both are ordinary doubles.
        float oursF = -7, theirsF = -7;
        auto c = engine::ReadNumber(text, end, oursF);
        auto d = std::from_chars(text, end, theirsF);
        EXPECT_EQ(c.ec, d.ec) << '"' << text << "\" as float";
        EXPECT_EQ(c.ptr - text, d.ptr - text) << '"' << text << "\" as float";
        if (c.ec == std::errc() && !std::isnan(theirsF)) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(oursF), std::bit_cast<std::uint32_t>(theirsF))
                << '"' << text << "\" as float";
        }
        if (std::isnan(theirs)) {
            EXPECT_TRUE(std::isnan(ours)) << text;
        }
    }
}

// A locale with a decimal comma changes neither the text nor its reading.
TEST(NumberText, SameInEveryLocale) {
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
            comma = name;
            break;
        }
    if (!comma) {
        // The search may have left another locale active, and the skip below returns from the test
        // at once.
        std::setlocale(LC_NUMERIC, "C");
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // All results are collected while the comma is in force, and the locale is restored before the
    // checks.
    std::string text = engine::ShortestText(1.25);
    std::string small = engine::ShortestText(0.0001f);
    double value = 0;
    const char* number = "2.5kg";
    auto result = engine::ReadNumber(number, number + 5, value);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "1.25");
    // The scientific form wins by length: 1e-04 has five characters, 0.0001 six.
    EXPECT_EQ(small, "1e-04");
    EXPECT_EQ(value, 2.5);
    // Reading stops at the k, after the three characters of 2.5; a reader that followed the locale
    // would stop at the point with 2.
    EXPECT_EQ(result.ptr, number + 3);
}

}  // namespace
