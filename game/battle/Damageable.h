#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/Physics2D.h"
#include "engine/World.h"

namespace Talgrove {

// Physics layers of the two sides. A search for opposing targets leaves its
// own side's layer out of the query, so it never reads its own army.
inline constexpr int kPlayerSideLayer = 8;
inline constexpr int kEnemySideLayer = 9;
constexpr int SideLayer(bool isEnemy) { return isEnemy ? kEnemySideLayer : kPlayerSideLayer; }
constexpr std::uint32_t OpposingSideMask(bool isEnemy) { return ~(1u << SideLayer(isEnemy)); }

// Anything that can be attacked: units, the fence and the bases.
class Damageable : public engine::Behaviour {
public:
    // True for the enemy side.
    virtual bool IsEnemy() const = 0;
    virtual void TakeDamage(float damage) = 0;

    // The Damageable on the collider's object, or none. Searches meet many
    // colliders every frame; those of registered objects are answered from a
    // table instead of a walk through the object's components.
    static Damageable* On(const engine::Collider2D& collider);

protected:
    // Puts the colliders now on this object in the table (while enabled).
    void RegisterColliders();
    void UnregisterColliders();

private:
    struct Entry {
        Damageable* owner;
        std::uint64_t colliderIndex;  // guards against a reused address
    };
    static inline std::unordered_map<const engine::Collider2D*, Entry> _byCollider;
};

}  // namespace Talgrove
