#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentCast.h"
#include "engine/Transform.h"

namespace engine {

class World;
class Scene;
class Collider2D;

class GameObject : public Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    std::uint64_t creationIndex() const { return creationIndex_; }
    // False while the builder of its tree is still wiring it.
    bool released() const { return released_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_)
            if (auto* match = detail::CachedCast<T>(component.get())) return match;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& component : components_)
            if (auto* match = detail::CachedCast<T>(component.get())) result.push_back(match);
        return result;
    }
    // Depth first in hierarchy order, starting with this object.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class PhysicsWorld;
    friend class Collider2D;
    GameObject(World& world, std::string name, std::uint64_t creationIndex);
    void AttachComponent(std::unique_ptr<Component> component);

    // Read by every component every frame: first, next to the header.
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool released_ = false;
    // Registered colliders of the object, linked through the colliders. A
    // change of the transform's placement or of a collider's shape lists the
    // object once for the next push; all of it sits in the first cache line,
    // which every frame reads anyway, so a move touches no collider.
    bool collidersQueued_ = false;
    std::uint16_t colliderCount_ = 0;
    World* world_;
    Scene* scene_ = nullptr;
    Collider2D* colliders_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    std::uint64_t creationIndex_;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t slot_ = 0;  // its index in the world's object list
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *component;
    AttachComponent(std::move(component));
    return result;
}

namespace detail {
template <class T, class Visit>
bool WalkTree(const GameObject& object, bool includeInactive, Visit&& visit) {
    if (!includeInactive && !object.activeInHierarchy()) return false;
    for (const auto& component : object.components())
        if (auto* match = detail::CachedCast<T>(component.get()))
            if (visit(match)) return true;
    for (Transform* child : object.transform().children())
        if (WalkTree<T>(child->gameObject(), includeInactive, visit)) return true;
    return false;
}
}  // namespace detail

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    detail::WalkTree<T>(*this, includeInactive, [&](T* match) {
        found = match;
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    detail::WalkTree<T>(*this, includeInactive, [&](T* match) {
        found.push_back(match);
        return false;
    });
    return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* at = transform_; at; at = at->parent())
        if (auto* match = at->gameObject().GetComponent<T>()) return match;
    return nullptr;
}

// The parts of Component and Transform that read the object.
// Read by every behaviour every frame, so kept inline.
inline Transform& Component::transform() const {
    return *gameObject_->transform_;
}
inline void Transform::markChanged() {
    hasChanged = true;
    changedAt_ = ++detail::placementVersion;
    if (gameObject().colliderCount_ && !gameObject().collidersQueued_) QueueColliders();
}
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->released() && gameObject_->activeInHierarchy();
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
