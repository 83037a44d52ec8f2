#include "battle/Damageable.h"

namespace Talgrove {

Damageable* Damageable::On(const engine::Collider2D& collider) {
    auto found = _byCollider.find(&collider);
    if (found != _byCollider.end() && found->second.colliderIndex == collider.creationIndex())
        return found->second.owner;
    return collider.gameObject().GetComponent<Damageable>();
}

void Damageable::RegisterColliders() {
    // The first Damageable of the object is the one a lookup would find.
    Damageable* owner = gameObject().GetComponent<Damageable>();
    for (engine::Collider2D* collider : gameObject().GetComponents<engine::Collider2D>())
        _byCollider[collider] = {owner, collider->creationIndex()};
}

void Damageable::UnregisterColliders() {
    for (engine::Collider2D* collider : gameObject().GetComponents<engine::Collider2D>()) {
        auto found = _byCollider.find(collider);
        if (found != _byCollider.end() && found->second.colliderIndex == collider->creationIndex())
            _byCollider.erase(found);
    }
}

}  // namespace Talgrove
