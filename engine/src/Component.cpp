/*
 * Passes a component's enabled flag and a behaviour's coroutine calls on to the world.
 */
#include "engine/Component.h"

#include "engine/World.h"

namespace engine {

World& Component::world() const {
    return gameObject_->world();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an unreleased or inactive object only the flag changes; WakeComponent reads it once the
    // object is released or activated.
    if (!gameObject_->released() || !gameObject_->activeInHierarchy()) return;
    if (enabled)
        world().EnableComponent(*this);
    else
        world().DisableComponent(*this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    return Coroutine(world().StartRoutine(*this, std::move(routine)));
}
void Behaviour::StopCoroutine(const Coroutine& coroutine) {
    // An empty handle, or one another behaviour owns, is ignored.
    if (coroutine.state() && coroutine.state()->owner == this)
        world().StopRoutine(*coroutine.state());
}
void Behaviour::StopAllCoroutines() {
    world().StopRoutinesOf(*this);
}

}  // namespace engine
