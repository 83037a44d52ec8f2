#pragma once
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Collider2D.h"

// Where a collider's shape stands in world space, measured from its
// transform: what the contact system pushes and the query grid files.

namespace engine::physics_detail {

struct Placement {
    Collider2D::Shape shape = Collider2D::Shape::Circle;
    glm::vec2 centre{0};
    float angle = 0;    // radians, the transform's z rotation
    float radius = 0;   // circle, scaled
    glm::vec2 half{0};  // box half extents, scaled
    bool operator==(const Placement&) const = default;
};

// The collider's shape in world space, from the transform as it is now.
inline Placement Measure(const Collider2D& collider, const Transform& transform) {
    Placement placed;
    placed.shape = collider.shape();
    glm::vec2 scale;
    if (!transform.parent() && transform.translatesOnly()) {
        // A root that only moves (every unit): its header line holds all of
        // it, and the result is what the turn and the scale below would give.
        // Measured for every collider every frame: the hot path of a battle.
        placed.centre = glm::vec2(transform.localPosition()) + collider.offset();
        scale = glm::vec2(1);
    } else if (!transform.parent()) {
        // A turned or scaled root: the local placement, without the matrix
        // chain.
        const glm::quat& turn = transform.localRotation();
        glm::vec3 size = transform.localScale();
        glm::vec3 offset = turn * (size * glm::vec3(collider.offset(), 0));
        placed.centre = glm::vec2(transform.localPosition() + offset);
        bool upright = turn.x == 0 && turn.y == 0 && turn.z == 0;
        if (!upright) {
            glm::mat3 m = glm::mat3_cast(turn);  // m[column][row]
            placed.angle = std::atan2(m[0][1], m[1][1]);
        }
        scale = glm::abs(glm::vec2(size));
    } else {
        placed.centre = glm::vec2(transform.TransformPoint(glm::vec3(collider.offset(), 0)));
        glm::mat3 turn = glm::mat3_cast(transform.rotation());  // turn[column][row]
        placed.angle = std::atan2(turn[0][1], turn[1][1]);
        scale = glm::abs(glm::vec2(transform.lossyScale()));
    }
    if (placed.shape == Collider2D::Shape::Circle)
        placed.radius = std::abs(collider.radius()) * std::max(scale.x, scale.y);
    else
        placed.half = 0.5f * glm::abs(collider.size()) * scale;
    return placed;
}

inline bool Finite(const Placement& placed) {
    return std::isfinite(placed.centre.x) && std::isfinite(placed.centre.y) &&
           std::isfinite(placed.angle) && std::isfinite(placed.radius) &&
           std::isfinite(placed.half.x) && std::isfinite(placed.half.y);
}

}  // namespace engine::physics_detail
