#pragma once
#include <cstdint>
#include <random>

#include <glm/glm.hpp>

namespace engine {

// Seedable uniform random numbers of the current world.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // Half-open [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Closed [min, max].
    static float Range(float min, float max);
    // In [0, 1].
    static float Value();
    static glm::vec2 InsideUnitCircle();
};

// Uniform numbers from an mt19937, drawn the same way on every standard
// library (the std distributions are each library's own, so the browser's
// build would draw other numbers): the ones GCC's libstdc++
// uniform_int_distribution and uniform_real_distribution<double> give, so
// the native runs keep their sequences.
std::uint32_t UniformInt(std::mt19937& engine, std::uint32_t minInclusive,
                         std::uint32_t maxInclusive);
int UniformInt(std::mt19937& engine, int minInclusive, int maxInclusive);
// [min, max).
double UniformReal(std::mt19937& engine, double min, double max);

class RandomSource {
public:
    static constexpr std::uint32_t kDefaultSeed = 12345;
    explicit RandomSource(std::uint32_t seed = kDefaultSeed) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    int Range(int minInclusive, int maxExclusive);
    float Range(float min, float max);
    float Value();
    glm::vec2 InsideUnitCircle();

private:
    std::mt19937 engine_;
};

}  // namespace engine
