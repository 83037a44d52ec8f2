#pragma once
#include <string>
#include <vector>

namespace engine {

struct AnimationEvent {
    float time = 0;        // seconds into the clip
    std::string function;  // delivered to OnAnimationEvent of the object's components
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationEvent> events;
};

}  // namespace engine
