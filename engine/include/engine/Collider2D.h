#pragma once
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/GameObject.h"

namespace engine {

// A 2D trigger shape on an object, found by circle queries and reporting
// new contacts. Colliders are always triggers; the object's tag tells kinds
// apart. The shape follows the object's transform (position, z rotation,
// lossy scale) as of the contact step of each frame.
class Collider2D : public Component {
public:
    enum class Shape : std::uint8_t { Circle, Box };
    // The shape's settings. A change is seen when the transform's moves are:
    // at the next contact step, or by the first query of the next frame.
    Shape shape() const { return shape_; }
    void setShape(Shape shape) { shape_ = shape, Changed(); }
    float radius() const { return radius_; }  // circle, before scale
    void setRadius(float radius) { radius_ = radius, Changed(); }
    glm::vec2 size() const { return size_; }  // box, before scale
    void setSize(glm::vec2 size) { size_ = size, Changed(); }
    glm::vec2 offset() const { return offset_; }  // local centre offset
    void setOffset(glm::vec2 offset) { offset_ = offset, Changed(); }
    // 0..31; a query's layer mask leaves out the layers it does not want,
    // before anything of the collider is read.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer, Changed(); }
    bool isTrigger = true;

    const std::string& tag() const { return gameObject().tag(); }
    // Centre in world space, as the transform is now.
    glm::vec2 WorldCenter() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // Tells the world's contact system that this collider's placement may
    // have changed, so its next push measures it again.
    void Changed();

    // What a push reads of a circle shares the header's cache line; a box's
    // size follows.
    Shape shape_ = Shape::Circle;
    bool everyPush_ = false;  // on a child transform: checked at every push
    float radius_ = 0.5f;
    glm::vec2 offset_{0, 0};
    int layer_ = 0;
    std::uint32_t entry_ = ~0u;           // its place in the contact system while registered
    Collider2D* nextOnObject_ = nullptr;  // the next registered collider of its object
    glm::vec2 size_{1, 1};
};

}  // namespace engine
