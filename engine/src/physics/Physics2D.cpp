/*
 * Answers circle queries from the current world's colliders.
 */
#include "engine/Physics2D.h"

#include "engine/PhysicsWorld.h"
#include "engine/World.h"

namespace engine {

// Hits come in creation order; a negative or non-finite radius finds none.
std::vector<Collider2D*> Physics2D::OverlapCircleAll(glm::vec2 centre, float radius,
                                                     std::uint32_t layerMask) {
    return World::Current().physics().OverlapCircle(centre, radius, layerMask);
}

}  // namespace engine
