#include "game/battle/Damageable.h"

namespace Talgrove {

Damageable* Damageable::On(const engine::Collider2D& collider) {
    auto found = _byCollider.find(&collider);
    if (found != _byCollider.end() && found->second.colliderIndex == collider.creationIndex())
        return found->second.owner;
    return collider.gameObject().GetComponent<Damageable>();
}

namespace {
// By side, a bit for each layer with a listed collider: kept with the
// counts, since every search asks.
std::array<std::uint32_t, 2> layersInUse{};
}  // namespace

std::uint32_t Damageable::LayersOf(bool isEnemy) {
    return layersInUse[isEnemy ? 1 : 0];
}

void Damageable::Count(const Entry& entry, int change) {
    int side = entry.isEnemy ? 1 : 0;
    int& count = _collidersOnLayer[side][entry.layer];
    count += change;
    if (count > 0)
        layersInUse[side] |= 1u << entry.layer;
    else
        layersInUse[side] &= ~(1u << entry.layer);
}

void Damageable::RegisterColliders() {
    // The first Damageable of the object is the one a lookup would find.
    Damageable* owner = gameObject().GetComponent<Damageable>();
    for (engine::Collider2D* collider : gameObject().GetComponents<engine::Collider2D>()) {
        Entry entry{owner, collider->creationIndex(),
                    static_cast<std::uint8_t>(collider->layer() & 31), owner->IsEnemy()};
        auto [at, fresh] = _byCollider.try_emplace(collider, entry);
        if (!fresh) {
            if (at->second.colliderIndex == collider->creationIndex()) Count(at->second, -1);
            at->second = entry;
        }
        Count(entry, +1);
    }
}

void Damageable::UnregisterColliders() {
    for (engine::Collider2D* collider : gameObject().GetComponents<engine::Collider2D>()) {
        auto found = _byCollider.find(collider);
        if (found != _byCollider.end() &&
            found->second.colliderIndex == collider->creationIndex()) {
            Count(found->second, -1);
            _byCollider.erase(found);
        }
    }
}

}  // namespace Talgrove
