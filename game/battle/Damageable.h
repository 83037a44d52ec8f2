#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>

#include "engine/Event.h"
#include "engine/Physics2D.h"
#include "engine/PhysicsWorld.h"
#include "engine/World.h"

namespace Talgrove {

namespace Units {
class Unit;
}  // namespace Units

// Physics layers of the two sides: the units of each side, and the player's
// base and fence. A search for opposing targets leaves its own side's layers
// out of the query, so it never reads its own army.
inline constexpr int kPlayerSideLayer = 8;
inline constexpr int kEnemySideLayer = 9;
inline constexpr int kPlayerStructureLayer = 10;
constexpr int SideLayer(bool isEnemy) {
    return isEnemy ? kEnemySideLayer : kPlayerSideLayer;
}
constexpr std::uint32_t SideMask(bool isEnemy) {
    return isEnemy ? 1u << kEnemySideLayer
                   : (1u << kPlayerSideLayer) | (1u << kPlayerStructureLayer);
}
constexpr std::uint32_t OpposingSideMask(bool isEnemy) {
    return ~SideMask(isEnemy);
}

// Units find each other, the base and the fence through queries; the only
// contacts a battle needs are with the field's triggers (way points, meteors)
// and an enemy's with the player's base ("PlayerSpawn"). Leaving the rest out
// spares the contact step a test of every pair of units that stand close.
inline void SetUpSideContacts(engine::PhysicsWorld& physics) {
    for (int a : {kPlayerSideLayer, kEnemySideLayer, kPlayerStructureLayer})
        for (int b : {kPlayerSideLayer, kEnemySideLayer, kPlayerStructureLayer})
            if (a <= b && !(a == kEnemySideLayer && b == kPlayerStructureLayer))
                physics.IgnoreLayerCollision(a, b);
}

// Anything that can be attacked: units, the fence and the bases.
class Damageable : public engine::Behaviour {
public:
    // Every blow taken, with its damage: the floating numbers show them.
    static engine::Event<Damageable*, float>& OnAnyDamageTaken(engine::World& world);

    // True for the enemy side.
    virtual bool IsEnemy() const = 0;
    virtual void TakeDamage(float damage) = 0;
    // The unit this is, or none (the fence, a base): searches that want
    // units only ask this rather than a dynamic_cast, which walks the class
    // tree comparing type names for every collider they meet.
    virtual Units::Unit* AsUnit() { return nullptr; }

    // The Damageable on the collider's object, or none. Searches meet many
    // colliders every frame; those of registered objects are answered from a
    // table instead of a walk through the object's components.
    static Damageable* On(const engine::Collider2D& collider);
    // The physics layers that hold colliders of the side's enabled objects:
    // a search for that side need not look anywhere else.
    static std::uint32_t LayersOf(engine::World& world, bool isEnemy);

protected:
    // While enabled, the object's colliders are in the table; a kind that
    // has enable steps of its own calls these too.
    void OnEnable() override { RegisterColliders(); }
    void OnDisable() override { UnregisterColliders(); }
    void RegisterColliders();
    void UnregisterColliders();

private:
    struct Entry {
        Damageable* owner;
        std::uint64_t colliderIndex;  // guards against a reused address
        std::uint8_t layer;           // as registered
        bool isEnemy;
    };
    // The registered colliders of one world.
    struct ColliderTable {
        std::unordered_map<const engine::Collider2D*, Entry> byCollider;
        // Registered colliders by side and layer.
        std::array<std::array<int, 32>, 2> collidersOnLayer{};
        // By side, a bit for each layer with a listed collider: kept with
        // the counts, since every search asks.
        std::array<std::uint32_t, 2> layersInUse{};
    };
    static ColliderTable& Table(engine::World& world);
    static void Count(ColliderTable& table, const Entry& entry, int change);
};

}  // namespace Talgrove
