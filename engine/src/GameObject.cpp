/*
 * Hands components to their object and switches objects on and off, leaving the hooks to the
 * world.
 */
#include "engine/GameObject.h"

#include "engine/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, std::uint64_t creationIndex)
    : world_(&world), name_(std::move(name)), creationIndex_(creationIndex) {}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& attached = *component;
    // Owner and list entry are set before the world is told, since it may run Awake at once.
    attached.gameObject_ = this;
    components_.push_back(std::move(component));
    world_->OnComponentAttached(*this, attached);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive =
        !transform_->parent() || transform_->parent()->gameObject().activeInHierarchy_;
    std::vector<GameObject*> changed;
    // Flags of the whole subtree first, hooks last, so a hook sees settled states.
    world_->RefreshActiveInHierarchy(*this, parentActive, changed);
    world_->ActivityChanged(changed);
    world_->ApplyActivation(changed);
}

}  // namespace engine
