#include "battle/Damageable.h"

namespace Talgrove {

Damageable* Damageable::On(const engine::Collider2D& collider) {
    auto found = _byCollider.find(&collider);
    if (found != _byCollider.end() && found->second.colliderIndex == collider.creationIndex())
        return found->second.owner;
    return collider.gameObject().GetComponent<Damageable>();
}

std::uint32_t Damageable::LayersOf(bool isEnemy) {
    std::uint32_t layers = 0;
    const auto& counts = _collidersOnLayer[isEnemy ? 1 : 0];
    for (unsigned layer = 0; layer < counts.size(); ++layer)
        if (counts[layer] > 0) layers |= 1u << layer;
    return layers;
}

void Damageable::Count(const Entry& entry, int change) {
    _collidersOnLayer[entry.isEnemy ? 1 : 0][entry.layer] += change;
}

void Damageable::RegisterColliders() {
    // The first Damageable of the object is the one a lookup would find.
    Damageable* owner = gameObject().GetComponent<Damageable>();
    for (engine::Collider2D* collider : gameObject().GetComponents<engine::Collider2D>()) {
        Entry entry{owner, collider->creationIndex(), static_cast<std::uint8_t>(collider->layer() & 31),
                    owner->IsEnemy()};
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
        if (found != _byCollider.end() && found->second.colliderIndex == collider->creationIndex()) {
            Count(found->second, -1);
            _byCollider.erase(found);
        }
    }
}

}  // namespace Talgrove
