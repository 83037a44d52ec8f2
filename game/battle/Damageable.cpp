/*
 * Keeps a table per world from colliders to their Damageable, so that target searches are cheap.
 * Registering and unregistering an object's colliders also moves the counts per side and layer,
 * from which Count derives the layer mask that LayersOf returns. On reads the table first and
 * falls back to a component lookup for colliders it doesn't list.
 */
#include "game/battle/Damageable.h"
#include "game/foundation/GameContext.h"

namespace Talgrove {

Damageable::ColliderTable& Damageable::Table(engine::World& world) {
    return GameContext::Of(world).Get<ColliderTable>();
}

Damageable* Damageable::On(const engine::Collider2D& collider) {
    auto& byCollider = Table(collider.world()).byCollider;
    auto found = byCollider.find(&collider);
    if (found != byCollider.end() && found->second.colliderIndex == collider.creationIndex())
        return found->second.owner;
    return collider.gameObject().GetComponent<Damageable>();
}

std::uint32_t Damageable::LayersOf(engine::World& world, bool isEnemy) {
    return Table(world).layersInUse[isEnemy ? 1 : 0];
}

// The bit follows the count: with two colliders on layer 9, removing one keeps bit 9 set and
// removing the second clears it.
void Damageable::Count(ColliderTable& table, const Entry& entry, int change) {
    int side = entry.isEnemy ? 1 : 0;
    int& count = table.collidersOnLayer[side][entry.layer];
    count += change;
    if (count > 0)
        table.layersInUse[side] |= 1u << entry.layer;
    else
        table.layersInUse[side] &= ~(1u << entry.layer);
}

void Damageable::RegisterColliders() {
    // The first Damageable of the object is the one a lookup would find.
    Damageable* owner = gameObject().GetComponent<Damageable>();
    ColliderTable& table = Table(world());
    for (engine::Collider2D* collider : gameObject().GetComponents<engine::Collider2D>()) {
        Entry entry{owner, collider->creationIndex(),
                    static_cast<std::uint8_t>(collider->layer() & 31), owner->IsEnemy()};
        auto [at, fresh] = table.byCollider.try_emplace(collider, entry);
        if (!fresh) {
            // Registering the same collider twice takes back its old entry first, so it still
            // counts once, under its present layer and side.
            if (at->second.colliderIndex == collider->creationIndex()) Count(table, at->second, -1);
            at->second = entry;
        }
        Count(table, entry, +1);
    }
}

void Damageable::UnregisterColliders() {
    ColliderTable& table = Table(world());
    for (engine::Collider2D* collider : gameObject().GetComponents<engine::Collider2D>()) {
        auto found = table.byCollider.find(collider);
        if (found != table.byCollider.end() &&
            found->second.colliderIndex == collider->creationIndex()) {
            // Uses the layer and side stored at registration, so the right count drops even if the
            // collider has changed layer since.
            Count(table, found->second, -1);
            table.byCollider.erase(found);
        }
    }
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// Damageable's events, one set per world.
struct DamageableEvents {
    engine::Event<Damageable*, float> OnAnyDamageTaken;
};
}  // namespace

engine::Event<Damageable*, float>& Damageable::OnAnyDamageTaken(engine::World& world) {
    return GameContext::Of(world).Get<DamageableEvents>().OnAnyDamageTaken;
}

}  // namespace Talgrove
