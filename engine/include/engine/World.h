#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/FrameObserver.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/Time.h"

namespace engine {

class PreferenceStore;
class Canvas;
class AnimatedComponent;
class Camera;
class SpriteRenderer;
class PhysicsWorld;

// What the layer above keeps for one world (the game's managers, events and
// services): made by that layer, owned by the world, and destroyed after
// every object of the world, so a handler or reference in an object never
// outlives what it points into.
class WorldContext {
public:
    virtual ~WorldContext() = default;
};

// The runtime: owns every object of the loaded scene and of the persistent
// set, runs the frame, the sequences and the scene loads. One world is
// current at a time; the static facades (Time, Input, Random, ...) use it.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();
    void MakeCurrent();

    // One frame; the frame order is in docs/architecture.md. Above time scale 1
    // the frame runs as ceil(timeScale) steps of unscaledDeltaTime / steps
    // each (so each step's game time is a normal frame's at 2x); the frame's
    // input goes to the first step, and each step counts as a frame.
    void Tick(float unscaledDeltaTime);

    // Objects made here are wired by their builder with no hook run; they
    // join the lifecycle when their tree is released (Release, Instantiate,
    // or the scene load that built them).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    GameObject& CreateUIObject(std::string name, Transform* parent = nullptr);
    // Releases a built tree: Awake and OnEnable for every component of every
    // active object in build order, Start queued for before the first Update.
    void Release(GameObject& root);

    template <class T>
    T& Instantiate(const Template<T>& original, const glm::vec3& position,
                   const glm::quat& rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr) {
        T& root = original.Build(*this);
        Transform& transform = root.gameObject().transform();
        if (parent) transform.SetParent(parent, false);
        transform.setPosition(position);
        transform.setRotation(rotation);
        Release(root.gameObject());
        return root;
    }
    template <class T>
    T& Instantiate(const Template<T>& original, Transform* parent = nullptr) {
        T& root = original.Build(*this);
        if (parent) root.gameObject().transform().SetParent(parent, false);
        Release(root.gameObject());
        return root;
    }

    // Deferred to the end of the frame; until then the object is present.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& object : objects_) {
            if (!Live(object) || !object->released()) continue;
            if (!includeInactive && !object->activeInHierarchy()) continue;
            if (auto* match = object->GetComponent<T>()) return match;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> result;
        for (const auto& object : objects_) {
            if (!Live(object) || !object->released()) continue;
            if (!includeInactive && !object->activeInHierarchy()) continue;
            for (T* match : object->GetComponents<T>()) result.push_back(match);
        }
        return result;
    }
    // Every live object in creation order.
    std::vector<GameObject*> Objects() const;
    GameObject* FindObject(std::string_view name) const;

    // Scenes by build index.
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    // Builds the scene now (the first scene of a run).
    void LoadScene(int buildIndex);
    AsyncOperation LoadSceneAsync(int buildIndex);
    const Scene& activeScene() const { return *activeScene_; }

    // Calls OnApplicationQuit on every behaviour, then destroys what it asked.
    void Quit();

    // Hooks that throw are logged and the frame goes on, as a game must;
    // tests may ask for the exception instead.
    void setRethrowExceptions(bool rethrow) { rethrowExceptions_ = rethrow; }

    // A hook whose store write failed (a full disk) stops the world: from
    // then on no hook runs and a frame does nothing, so no code goes on
    // from a half-built or half-saved state. Empty while writes succeed;
    // else the store's message, naming its file.
    const std::string& storeFailure() const { return storeFailure_; }
    // Another file the run must keep could not be written (a replay being
    // recorded): the world stops as for a failed store write, with this message.
    void StopForWriteFailure(const std::string& message) {
        if (storeFailure_.empty()) storeFailure_ = message;
    }

    // Moves on with every change of what a UI tree holds or shows (a tree
    // with a rect transform or a canvas on the way to its root): a parent or
    // sibling order, an object's activity in the hierarchy, a component added
    // or destroyed, an object destroyed. What is worked out from those trees
    // alone (a canvas's draw list) is kept while it stands; a battle's units
    // and shots come and go without moving it.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    RandomSource& random() { return random_; }
    ApplicationState& application() { return application_; }
    const ApplicationState& application() const { return application_; }

    PreferenceStore& prefs() const;
    void setPrefs(PreferenceStore& store) { prefs_ = &store; }

    // None until the layer above sets one.
    WorldContext* context() const { return context_.get(); }
    void setContext(std::unique_ptr<WorldContext> context) { context_ = std::move(context); }

    // Input for the next frame.
    void QueueKeyDown(Key key) { queuedKeys_.push_back(key); }
    void QueueTap(glm::vec2 screenPoint) { queuedTaps_.push_back(screenPoint); }
    // The window gained (true) or lost the player's focus, as a phone app
    // comes back from or goes to the background.
    void QueueFocus(bool focused) { queuedFocus_.push_back(focused); }
    bool KeyDownThisFrame(Key key) const;
    const std::vector<glm::vec2>& tapsThisFrame() const { return taps_; }
    // What the next frame will take, in the order it came.
    const std::vector<Key>& queuedKeys() const { return queuedKeys_; }
    const std::vector<glm::vec2>& queuedTaps() const { return queuedTaps_; }
    const std::vector<bool>& queuedFocus() const { return queuedFocus_; }

    // At most one; none when null.
    void setFrameObserver(FrameObserver* observer) { frameObserver_ = observer; }

    // Registries kept by components themselves.
    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    // Enabled cameras and sprite renderers, in the order their components
    // keep them (see Camera::Listed, SpriteRenderer::Listed).
    std::vector<Camera*>& cameras() { return cameras_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    std::vector<SpriteRenderer*>& spriteRenderers() { return spriteRenderers_; }
    const std::vector<SpriteRenderer*>& spriteRenderers() const { return spriteRenderers_; }
    void RegisterAnimated(AnimatedComponent* animated);
    void UnregisterAnimated(AnimatedComponent* animated);
    // The contact system of this world, made when first asked for (the first
    // collider to enable); the frame steps it in its contact phase.
    PhysicsWorld& physics();

    // Coroutine scheduler (used by Behaviour and the awaitables).
    std::shared_ptr<CoroutineState> StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(CoroutineState& state);
    void StopRoutinesOf(const Behaviour& owner);
    std::size_t runningRoutineCount() const;

    // Calls a hook, logging (or rethrowing) what it throws.
    template <class F>
    void Guard(F&& hook) {
        if (!storeFailure_.empty()) return;
        try {
            hook();
        } catch (const std::exception& error) {
            HandleHookException(error);
        }
    }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    GameObject& MakeObject(std::string name, Transform* parent, bool ui);
    void OnComponentAttached(GameObject& object, Component& component);
    void ReleaseObjects(std::vector<GameObject*> objects);
    void WakeComponent(Component& component);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void RefreshActiveInHierarchy(GameObject& object, bool parentActive,
                                  std::vector<GameObject*>& changed);
    void ApplyActivation(const std::vector<GameObject*>& changed);
    // Whether the object or one above it is a UI object (a rect transform
    // or a canvas): a change there may change a canvas's draw list.
    static bool InUITree(const GameObject& object);
    // Moves hierarchyVersion on when the objects whose activity changed
    // (the first the root of the others) include a UI one.
    void ActivityChanged(const std::vector<GameObject*>& changed);
    void Step(float unscaledDeltaTime, bool firstOfFrame);
    void RunPendingStarts();
    void RunUpdates();
    void RunRoutines();
    bool RoutineDue(const CoroutineState& state) const;
    void ResumeRoutine(const std::shared_ptr<CoroutineState>& state);
    void CollectRoutines();
    friend struct Routine::Awaiter;
    std::shared_ptr<CoroutineState> StartChildRoutine(CoroutineState& parent, Routine routine);
    void RunAnimators();
    void DeliverTaps();
    void EndOfFrame();
    void RunDestroyQueues();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    // Drops dead objects and vacant update slots; without force only once
    // enough of them gathered (see the definition).
    void SweepDead(bool force = false);
    void ForgetBehaviour(Behaviour& behaviour);
    void PerformSceneLoad(int buildIndex);
    void HandleHookException(const std::exception& error);

    static World* current_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null when gone
    // An entry of objects_ is dead from its destroy to the frame's end, then null.
    static bool Live(const std::unique_ptr<GameObject>& object) {
        return object && object->alive();
    }
    std::vector<Behaviour*> behaviours_;  // creation order; null when gone
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Component>> startsBatch_, startsWaiting_;  // RunPendingStarts' buffers, kept
    // A component was queued since the last RunPendingStarts. Those left
    // waiting (inactive or disabled) can only become ready through
    // WakeComponent, which queues them again, so until then nothing needs
    // checking: a frame does not walk every hidden screen's components.
    bool startsQueued_ = false;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<std::shared_ptr<CoroutineState>> routines_;
    std::vector<AnimatedComponent*> animated_;
    std::vector<Canvas*> canvases_;
    std::vector<Camera*> cameras_;
    std::vector<SpriteRenderer*> spriteRenderers_;
    std::unique_ptr<PhysicsWorld> physics_;
    bool sweepNeeded_ = false;
    std::vector<std::size_t> deadSlots_;  // in objects_, of objects destroyed this frame
    std::size_t vacantObjects_ = 0;       // null entries in objects_
    std::size_t vacantSlots_ = 0;         // null entries in behaviours_

    std::map<int, std::pair<std::string, SceneBuilder>> sceneBuilders_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::vector<std::shared_ptr<AsyncOperationState>> pendingLoads_;

    TimeState time_;
    RandomSource random_;
    ApplicationState application_;
    PreferenceStore* prefs_ = nullptr;
    std::vector<Key> queuedKeys_;
    std::vector<Key> keysDown_;
    std::vector<glm::vec2> queuedTaps_;
    std::vector<glm::vec2> taps_;
    std::vector<bool> queuedFocus_;
    FrameObserver* frameObserver_ = nullptr;
    std::uint64_t nextCreationIndex_ = 1;
    bool rethrowExceptions_ = false;
    std::string storeFailure_;
    std::uint64_t hierarchyVersion_ = 0;
    std::unique_ptr<WorldContext> context_;  // reset by hand after the objects go
};

// Unity-style free functions on the current world.
template <class T>
T& Instantiate(const Template<T>& original, const glm::vec3& position,
               const glm::quat& rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr) {
    return World::Current().Instantiate(original, position, rotation, parent);
}
inline void Destroy(GameObject& object) {
    World::Current().Destroy(object);
}
inline void DontDestroyOnLoad(GameObject& object) {
    World::Current().DontDestroyOnLoad(object);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}

class SceneManager {
public:
    static AsyncOperation LoadSceneAsync(int buildIndex) {
        return World::Current().LoadSceneAsync(buildIndex);
    }
    static const Scene& GetActiveScene() { return World::Current().activeScene(); }
};

}  // namespace engine
