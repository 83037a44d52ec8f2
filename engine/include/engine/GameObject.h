#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Coroutine.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Scene;
class Collider2D;

// Something attached to a scene object. Hooks are called by the world in the
// order the runtime guarantees: Awake and OnEnable when the object becomes
// active for the first time (after its whole tree was built), Start before
// the first Update, OnDisable and OnDestroy when it goes away.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    inline Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    inline bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }
    std::uint64_t creationIndex() const { return creationIndex_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

protected:
    friend class World;
    friend class GameObject;
    friend class Animator;
    friend class Animation;
    friend class PhysicsWorld;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnApplicationQuit() {}
    // Called by an animator or clip player on the same object at an event
    // of the playing clip.
    virtual void OnAnimationEvent(std::string_view) {}

private:
    friend class Behaviour;
    // The flags first: they fill the padding after the object's own flag
    // (the world's update pass fetches a behaviour's first line ahead).
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    // A behaviour's, here in the padding; read after every Update.
    bool updateOverridden_ = true;
    GameObject* gameObject_ = nullptr;
    std::uint64_t creationIndex_ = 0;
};

// A component with per-frame Update and timed sequences.
class Behaviour : public Component {
public:
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& coroutine);
    void StopAllCoroutines();

protected:
    // Reached only by behaviours that do not override it: the world then
    // stops calling it, so an idle frame walks only behaviours with work.
    void Update() override { updateOverridden_ = false; }

private:
    friend class World;
    int routineCount_ = 0;
    std::uint32_t updateSlot_ = 0;
};

enum class Space { Self, World };

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    Transform* Find(std::string_view childName) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& ancestor) const;

    // worldPositionStays keeps the world position, rotation and scale.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    virtual glm::vec3 localPosition() const { return localPosition_; }
    virtual void setLocalPosition(const glm::vec3& position);
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& rotation);
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& scale);

    glm::vec3 localEulerAngles() const;  // degrees
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void setPosition(const glm::vec3& position);
    glm::quat rotation() const;
    void setRotation(const glm::quat& rotation);
    glm::vec3 lossyScale() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    glm::vec3 right() const;
    glm::vec3 up() const;
    glm::vec3 forward() const;

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    // Turns the forward axis towards a world point, keeping up near world up.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

    // Set by every change of the local placement; cleared by whoever reads it.
    bool hasChanged = true;

    // No local rotation and a local scale of one: the local placement is a
    // plain move, so the position alone places what hangs on this transform.
    bool translatesOnly() const { return translatesOnly_; }

protected:
    // Every change of the local placement or the parent comes through here.
    inline void markChanged();

private:
    void QueueColliders();
    void RefreshTranslatesOnly();
    bool translatesOnly_ = true;

protected:
    glm::vec3 localPosition_{0};

private:
    friend class World;
    friend class GameObject;
    friend class PhysicsWorld;
    // The position, the flag and the parent share the header's cache line:
    // the world position of a root and the placement of its colliders are
    // read from it for every unit every frame. The rest after it.
    Transform* parent_ = nullptr;
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    std::vector<Transform*> children_;
};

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
            if (auto* match = dynamic_cast<T*>(component.get())) return match;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& component : components_)
            if (auto* match = dynamic_cast<T*>(component.get())) result.push_back(match);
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
        if (auto* match = dynamic_cast<T*>(component.get()))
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

// Read by every behaviour every frame, so kept inline.
inline Transform& Component::transform() const { return *gameObject_->transform_; }
inline void Transform::markChanged() {
    hasChanged = true;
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
