#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/Animation.h"
#include "engine/World.h"

namespace Talgrove {

// Carries the meteor along its path while its clip plays, so the fall ends
// where the clip ends. Each leg takes time in proportion to its length.
class MeteorFall : public engine::Behaviour {
public:
    std::vector<glm::vec3> path;  // world points, the first is the start
    // The fall's clip, on the same object; without it the meteor stays put.
    engine::Ref<engine::Animation> clip;

    // The point reached at a fraction of the whole way (clamped to 0..1).
    glm::vec3 PointAt(float fraction) const;

protected:
    void Update() override;
};

}  // namespace Talgrove
