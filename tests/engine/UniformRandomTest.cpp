#include "engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// The draws must be those of the native standard library's distributions
// (GCC's libstdc++ here), so native runs, and with them the golden replays,
// keep their numbers while the browser's build draws the same ones.

namespace {

TEST(UniformRandom, IntsAsTheStandardDistributionDrawsThem) {
    const std::vector<std::pair<int, int>> ranges{
        {0, 0},          {0, 1},          {0, 2},       {-1, 1},
        {0, 5},          {3, 9},          {-100, 100},  {0, 1 << 24},
        {0, 1000000007}, {INT_MIN, -1},   {0, INT_MAX}, {INT_MIN, INT_MAX},
        {-7, -3},        {0, 2147483646}, {1, 3000}};
    for (auto [low, high] : ranges) {
        std::mt19937 ours(20261225), theirs(20261225);
        std::uniform_int_distribution<int> standard(low, high);
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(engine::UniformInt(ours, low, high), standard(theirs))
                << low << ".." << high << " draw " << i;
        // Rejected draws use up the generator alike.
        ASSERT_EQ(ours(), theirs()) << low << ".." << high;
    }
}

TEST(UniformRandom, UnsignedIntsAsTheStandardDistributionDrawsThem) {
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges{
        {0, 1u << 24}, {0, UINT32_MAX}, {5, 5}, {1u << 31, UINT32_MAX}, {0, 3000000000u}};
    for (auto [low, high] : ranges) {
        std::mt19937 ours(7), theirs(7);
        std::uniform_int_distribution<std::uint32_t> standard(low, high);
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(engine::UniformInt(ours, low, high), standard(theirs))
                << low << ".." << high << " draw " << i;
    }
}

TEST(UniformRandom, RealsAsTheStandardDistributionDrawsThem) {
    const std::vector<std::pair<double, double>> ranges{
        {0, 1}, {-2.5, 7.25}, {0, 1e-300}, {1e10, 1e10 + 1}};
    for (auto [low, high] : ranges) {
        std::mt19937 ours(99), theirs(99);
        std::uniform_real_distribution<double> standard(low, high);
        for (int i = 0; i < 20000; ++i) {
            double a = engine::UniformReal(ours, low, high), b = standard(theirs);
            ASSERT_EQ(a, b) << low << ".." << high << " draw " << i;
        }
    }
}

}  // namespace
