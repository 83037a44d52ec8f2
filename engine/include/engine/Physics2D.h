#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.h"

namespace engine {

class World;

// A 2D trigger shape on an object, found by circle queries and reporting
// new contacts. Colliders are always triggers; the object's tag tells kinds
// apart. The shape follows the object's transform (position, z rotation,
// lossy scale) as of the contact step of each frame.
class Collider2D : public Component {
public:
    enum class Shape { Circle, Box };
    // What the contact step reads of a circle every frame shares the
    // header's cache line; a box's size follows.
    Shape shape = Shape::Circle;
    float radius = 0.5f;          // circle, before scale
    glm::vec2 offset{0, 0};       // local centre offset
    // 0..31; a query's layer mask leaves out the layers it does not want,
    // before anything of the collider is read.
    int layer = 0;
    bool isTrigger = true;
    glm::vec2 size{1, 1};         // box, before scale

    const std::string& tag() const { return gameObject().tag(); }
    // Centre in world space, as the transform is now.
    glm::vec2 WorldCenter() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Queries over the colliders of the current world.
class Physics2D {
public:
    // Every enabled collider overlapping the circle, in the order the
    // colliders were created (oldest first), so ties resolve the same way
    // every run.
    static std::vector<Collider2D*> OverlapCircleAll(glm::vec2 centre, float radius,
                                                     std::uint32_t layerMask = ~0u);
};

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
    std::vector<Collider2D*> OverlapCircle(glm::vec2 centre, float radius, std::uint32_t layerMask = ~0u);
    std::size_t colliderCount() const;

    // Colliders of two ignored layers (a layer may be ignored with itself)
    // never begin contacts; queries still find them. Every pair of layers
    // makes contacts until told otherwise. A change applies from the next
    // contact step: pairs that touch then and were ignored before begin.
    // Layers are 0..31; others throw std::out_of_range.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
