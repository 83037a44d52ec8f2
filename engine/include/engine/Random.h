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
