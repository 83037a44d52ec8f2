/*
 * Tells the component's world when it is enabled and when it is disabled again.
 */
#include "engine/AnimatedComponent.h"

#include "engine/World.h"

namespace engine {

void AnimatedComponent::OnEnable() {
    world().RegisterAnimated(this);
}
void AnimatedComponent::OnDisable() {
    world().UnregisterAnimated(this);
}

}  // namespace engine
