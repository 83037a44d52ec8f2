#include "engine/Collider2D.h"

#include "engine/PhysicsWorld.h"
#include "engine/World.h"

namespace engine {

// A collider is in its world's contact system exactly while it is enabled on
// an active object: a destroyed object leaves when the end of the frame runs
// its OnDisable, so queries still find it until then.
void Collider2D::OnEnable() {
    world().physics().Add(*this);
}
void Collider2D::OnDisable() {
    world().physics().Remove(*this);
}

void Collider2D::Changed() {
    if (entry_ != ~0u && !gameObject().collidersQueued_) world().physics().Queue(gameObject());
}

void Transform::QueueColliders() {
    world().physics().Queue(gameObject());
}

glm::vec2 Collider2D::WorldCenter() const {
    return glm::vec2(transform().TransformPoint(glm::vec3(offset_, 0)));
}

}  // namespace engine
