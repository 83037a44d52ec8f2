#pragma once
#include <cstdint>

namespace engine {

// Frame time of the current world.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static double time();          // scaled seconds since the world started
    static double unscaledTime();  // unscaled seconds since the world started
    static std::uint64_t frameCount();
};

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    std::uint64_t frameCount = 0;
};

}  // namespace engine
