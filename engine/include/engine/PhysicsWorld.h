#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.h"

namespace engine {

class World;
class Collider2D;

// The world's contact system (one per world; scene unloads remove their
// colliders). Implemented over Box2D; the world steps it in the contact
// phase of each frame.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    // Pushes transforms, finds contacts, calls OnTriggerEnter2D once per new
    // contact on every component of both objects.
    void Step(World& world);
    std::vector<Collider2D*> OverlapCircle(glm::vec2 centre, float radius,
                                           std::uint32_t layerMask = ~0u);
    std::size_t colliderCount() const;

    // Colliders of two ignored layers (a layer may be ignored with itself)
    // never begin contacts; queries still find them. Every pair of layers
    // makes contacts until told otherwise. A change applies from the next
    // contact step: pairs that touch then and were ignored before begin.
    // Layers are 0..31; others throw std::out_of_range.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

private:
    friend class Collider2D;
    friend class Transform;
    void Queue(GameObject& object);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
