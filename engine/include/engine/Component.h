#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider2D;

// The inline accessors and the component lookups read the object, so they
// are defined after it, in GameObject.h: include that to use a component.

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

}  // namespace engine
