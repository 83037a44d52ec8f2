#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Collider2D.h"

namespace engine {

// Queries over the colliders of the current world.
class Physics2D {
public:
    // Every enabled collider overlapping the circle, in the order the
    // colliders were created (oldest first), so ties resolve the same way
    // every run.
    static std::vector<Collider2D*> OverlapCircleAll(glm::vec2 centre, float radius,
                                                     std::uint32_t layerMask = ~0u);
};

}  // namespace engine
