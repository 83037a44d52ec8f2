#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/Animator.h"
#include "engine/Debug.h"
#include "engine/Physics2D.h"
#include "engine/Prefs.h"
#include "engine/UI.h"

#include "CacheLine.h"

namespace engine {

using detail::kCacheLine;

World* World::current_ = nullptr;

World::World() {
    activeScene_ = std::make_unique<Scene>();
    persistentScene_ = std::make_unique<Scene>();
    persistentScene_->name_ = "DontDestroyOnLoad";
    persistentScene_->persistent_ = true;
    MakeCurrent();
}

World::~World() {
    // Tear down like a quitting game: every object gets OnDisable and
    // OnDestroy, so handlers on static events are removed before the memory goes.
    current_ = this;
    rethrowExceptions_ = false;
    std::vector<Ref<GameObject>> roots;
    for (const auto& object : objects_)
        if (Live(object) && !object->transform().parent()) roots.emplace_back(object.get());
    for (const auto& root : roots)
        if (GameObject* object = root.get()) DestroyNow(*object);
    RunDestroyQueues();
    // Frames of suspended sequences hold no objects, but their locals may
    // hold Refs; destroy them before the objects go.
    for (auto& state : routines_)
        if (state->handle) state->handle.destroy();
    routines_.clear();
    objects_.clear();
    if (current_ == this) current_ = nullptr;
}

World& World::Current() {
    if (!current_) throw std::logic_error("World::Current: no world exists; create one first");
    return *current_;
}
bool World::HasCurrent() { return current_ != nullptr; }
void World::MakeCurrent() { current_ = this; }

PreferenceStore& World::prefs() const {
    if (!prefs_) throw std::logic_error("World::prefs: no preference store was set");
    return *prefs_;
}

// ---------------------------------------------------------------- objects

GameObject& World::MakeObject(std::string name, Transform* parent, bool ui) {
    GameObject* object;
    {
        detail::RootObjectScope roots(parent == nullptr);
        object = new GameObject(*this, std::move(name), nextCreationIndex_++);
        object->slot_ = objects_.size();
        objects_.emplace_back(object);
        object->scene_ = activeScene_.get();
        if (ui)
            object->AttachComponent(std::make_unique<RectTransform>());
        else
            object->AttachComponent(std::make_unique<Transform>());
    }
    object->transform_ = static_cast<Transform*>(object->components_.front().get());
    if (parent) object->transform_->SetParent(parent, false);
    return *object;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    return MakeObject(std::move(name), parent, false);
}
GameObject& World::CreateUIObject(std::string name, Transform* parent) {
    return MakeObject(std::move(name), parent, true);
}

std::vector<GameObject*> World::Objects() const {
    std::vector<GameObject*> result;
    result.reserve(objects_.size());
    for (const auto& object : objects_)
        if (Live(object)) result.push_back(object.get());
    return result;
}

GameObject* World::FindObject(std::string_view name) const {
    for (const auto& object : objects_)
        if (Live(object) && object->released() && object->activeInHierarchy() &&
            object->name() == name)
            return object.get();
    return nullptr;
}

void World::OnComponentAttached(GameObject& object, Component& component) {
    component.creationIndex_ = nextCreationIndex_++;
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        behaviour->updateSlot_ = behaviours_.size();
        behaviours_.push_back(behaviour);
    }
    // A component added to a live object joins the lifecycle at once.
    if (object.released_ && object.activeInHierarchy_) WakeComponent(component);
}

void World::WakeComponent(Component& component) {
    if (!component.alive()) return;
    if (!component.awoken_) {
        component.awoken_ = true;
        Guard([&] { component.Awake(); });
        if (!component.gameObject().activeInHierarchy_ || !component.alive()) return;
    }
    if (component.enabled_ && !component.enabledCalled_) {
        component.enabledCalled_ = true;
        Guard([&] { component.OnEnable(); });
    }
    if (!component.started_) pendingStarts_.emplace_back(&component);
}

void World::EnableComponent(Component& component) { WakeComponent(component); }

void World::DisableComponent(Component& component) {
    if (component.enabledCalled_) {
        component.enabledCalled_ = false;
        Guard([&] { component.OnDisable(); });
    }
}

void World::Release(GameObject& root) {
    std::vector<GameObject*> tree;
    std::vector<Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        Transform* at = stack.back();
        stack.pop_back();
        tree.push_back(&at->gameObject());
        for (Transform* child : at->children()) stack.push_back(child);
    }
    ReleaseObjects(std::move(tree));
}

void World::ReleaseObjects(std::vector<GameObject*> objects) {
    std::erase_if(objects, [](GameObject* object) { return object->released_; });
    std::sort(objects.begin(), objects.end(), [](const GameObject* a, const GameObject* b) {
        return a->creationIndex_ < b->creationIndex_;
    });
    // The whole tree is released first, so hooks see a complete tree.
    for (GameObject* object : objects) object->released_ = true;
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (const auto& ref : refs) {
        GameObject* object = ref.get();
        if (!object || !object->activeInHierarchy_) continue;
        // Hooks may add components; walk by index.
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            WakeComponent(*object->components_[i]);
            if (!object->alive() || !object->activeInHierarchy_) break;
        }
    }
}

void World::RefreshActiveInHierarchy(GameObject& object, bool parentActive,
                                     std::vector<GameObject*>& changed) {
    bool active = parentActive && object.activeSelf_;
    if (active != object.activeInHierarchy_) {
        object.activeInHierarchy_ = active;
        changed.push_back(&object);
    }
    for (Transform* child : object.transform().children())
        RefreshActiveInHierarchy(child->gameObject(), active, changed);
}

void World::ApplyActivation(const std::vector<GameObject*>& changed) {
    std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
    for (const auto& ref : refs) {
        GameObject* object = ref.get();
        if (!object || !object->released_) continue;
        if (object->activeInHierarchy_) {
            for (std::size_t i = 0; i < object->components_.size(); ++i) {
                if (!object->activeInHierarchy_) break;
                WakeComponent(*object->components_[i]);
            }
        } else {
            for (std::size_t i = 0; i < object->components_.size(); ++i) {
                Component& component = *object->components_[i];
                DisableComponent(component);
                if (auto* behaviour = dynamic_cast<Behaviour*>(&component))
                    StopRoutinesOf(*behaviour);
            }
        }
    }
}

// ---------------------------------------------------------------- destroy

void World::Destroy(GameObject& object) {
    if (!object.alive() || object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyQueue_.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (!component.alive() || component.destroyPending_) return;
    if (&component == &component.gameObject().transform())
        throw std::logic_error("Destroy: a transform cannot be removed from its object; destroy the object");
    component.destroyPending_ = true;
    componentDestroyQueue_.emplace_back(&component);
}

void World::DestroyNow(GameObject& root) {
    if (!root.alive()) return;
    std::vector<GameObject*> tree;
    std::vector<Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        Transform* at = stack.back();
        stack.pop_back();
        tree.push_back(&at->gameObject());
        const auto& children = at->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    for (GameObject* object : tree) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            DisableComponent(component);
            if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) StopRoutinesOf(*behaviour);
        }
    }
    for (GameObject* object : tree) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            if (component.awoken_) Guard([&] { component.OnDestroy(); });
        }
    }
    if (Transform* parent = root.transform().parent()) {
        std::erase(parent->children_, &root.transform());
        parent->markChanged();
        root.transform().parent_ = nullptr;
    }
    for (GameObject* object : tree) {
        for (auto& component : object->components_) {
            if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) ForgetBehaviour(*behaviour);
            component->markDead();
        }
        object->markDead();
        deadSlots_.push_back(object->slot_);
    }
    sweepNeeded_ = true;
}

void World::DestroyComponentNow(Component& component) {
    if (!component.alive()) return;
    DisableComponent(component);
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour) StopRoutinesOf(*behaviour);
    if (component.awoken_) Guard([&] { component.OnDestroy(); });
    if (behaviour) ForgetBehaviour(*behaviour);
    component.markDead();
    auto& list = component.gameObject().components_;
    std::erase_if(list, [&](const auto& owned) { return owned.get() == &component; });
    sweepNeeded_ = true;
}

void World::ForgetBehaviour(Behaviour& behaviour) {
    // A behaviour that left the update list early has no slot any more.
    std::size_t slot = behaviour.updateSlot_;
    if (slot < behaviours_.size() && behaviours_[slot] == &behaviour) {
        behaviours_[slot] = nullptr;
        ++vacantSlots_;
    }
}

void World::SweepDead(bool force) {
    if (!sweepNeeded_) return;
    sweepNeeded_ = false;
    std::erase_if(pendingStarts_, [](const Ref<Component>& ref) { return ref == nullptr; });
    // The dead go at once, so the next objects made reuse their warm memory.
    for (std::size_t slot : deadSlots_) objects_[slot].reset();
    vacantObjects_ += deadSlots_.size();
    deadSlots_.clear();
    // Compacting renumbers every entry after the first gap, so it waits until
    // an eighth of the list is vacant: a battle that loses a few shots every
    // frame renumbers its thousands of objects once in many frames. Every
    // walk of these lists skips the vacant entries meanwhile.
    if (force || vacantObjects_ * 8 >= objects_.size()) {
        std::erase(objects_, nullptr);
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
        vacantObjects_ = 0;
    }
    if (force || vacantSlots_ * 8 >= behaviours_.size()) {
        std::erase(behaviours_, nullptr);
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->updateSlot_ = i;
        vacantSlots_ = 0;
    }
    sweepNeeded_ = vacantObjects_ > 0 || vacantSlots_ > 0;
}

void World::DontDestroyOnLoad(GameObject& object) {
    Transform* root = &object.transform();
    while (root->parent()) root = root->parent();
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* at = stack.back();
        stack.pop_back();
        at->gameObject().scene_ = persistentScene_.get();
        for (Transform* child : at->children()) stack.push_back(child);
    }
}

// ---------------------------------------------------------------- frame

void World::Tick(float unscaledDeltaTime) {
    if (!storeFailure_.empty()) return;
    MakeCurrent();
    if (frameObserver_) frameObserver_->FrameStart(*this, unscaledDeltaTime);
    // A time scale above 1 runs as that many steps of a normal frame's game
    // time, not as one long step: a unit or a shot moves no further between
    // two contact checks than at 1x, and every wait ends on the same step.
    // So 2x plays the same game as 1x, in half the real time.
    constexpr float kMostSteps = 16;  // beyond that the steps grow longer instead
    const float scale = std::min(time_.timeScale, kMostSteps);
    const int steps = scale > 1 ? static_cast<int>(std::ceil(scale)) : 1;
    for (int step = 0; step < steps; ++step) Step(unscaledDeltaTime / static_cast<float>(steps), step == 0);
    if (frameObserver_) frameObserver_->FrameEnd(*this);
}

void World::Step(float unscaledDeltaTime, bool firstOfFrame) {
    // 1. time
    time_.unscaledDeltaTime = unscaledDeltaTime;
    time_.deltaTime = unscaledDeltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDeltaTime;
    ++time_.frameCount;
    // 2. input, once a frame: a key goes down in the first step only
    keysDown_.clear();
    taps_.clear();
    application_.lostFocusThisFrame = false;
    if (firstOfFrame) {
        keysDown_ = std::move(queuedKeys_);
        queuedKeys_.clear();
        taps_ = std::move(queuedTaps_);
        queuedTaps_.clear();
        for (bool focused : queuedFocus_) {
            application_.lostFocusThisFrame |= application_.focused && !focused;
            application_.focused = focused;
        }
        queuedFocus_.clear();
    }
    // 3. starts
    RunPendingStarts();
    // 4. taps into the UI
    DeliverTaps();
    // 5. updates
    RunUpdates();
    // 6. contacts
    if (physics_) physics_->Step(*this);
    // 7. sequences
    RunRoutines();
    // 8. animators
    RunAnimators();
    // 9. destroys, then a pending scene load
    EndOfFrame();
}

bool World::KeyDownThisFrame(Key key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

void World::RunPendingStarts() {
    std::vector<Ref<Component>> waiting;
    while (!pendingStarts_.empty()) {
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (const auto& ref : batch) {
            Component* component = ref.get();
            if (!component || component->started_) continue;
            if (!component->isActiveAndEnabled()) {
                waiting.push_back(ref);
                continue;
            }
            component->started_ = true;
            Guard([&] { component->Start(); });
        }
    }
    pendingStarts_ = std::move(waiting);
}

void World::RunUpdates() {
    // Behaviours, their objects and transforms are spread over the heap: ask
    // for each a few slots ahead, one hop further each time the last has
    // arrived, so a large battle does not wait on memory for every one in turn.
    // Each hop fetches one line and relies on what this pass reads being in it.
    static_assert(sizeof(Behaviour) <= kCacheLine, "the pass reads a behaviour's header");
    TALGROVE_LAYOUT_CHECKS_BEGIN
    static_assert(offsetof(GameObject, released_) < kCacheLine && offsetof(GameObject, transform_) < kCacheLine &&
                      offsetof(GameObject, activeInHierarchy_) < kCacheLine,
                  "the pass reads an object's transform and flags from its first line");
    static_assert(offsetof(Transform, localPosition_) + sizeof(glm::vec3) <= kCacheLine &&
                      offsetof(Transform, parent_) + sizeof(Transform*) <= kCacheLine,
                  "a root's position is read from its transform's first line");
    TALGROVE_LAYOUT_CHECKS_END
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        if (i + 3 * kAhead < n) {
            // The header and the first fields of the derived class.
            const char* behaviour = reinterpret_cast<const char*>(behaviours_[i + 3 * kAhead]);
            __builtin_prefetch(behaviour);
            __builtin_prefetch(behaviour + kCacheLine);
        }
        if (i + 2 * kAhead < n)
            if (Behaviour* ahead = behaviours_[i + 2 * kAhead]) __builtin_prefetch(ahead->gameObject_);
        if (i + kAhead < n)
            if (Behaviour* ahead = behaviours_[i + kAhead]) __builtin_prefetch(ahead->gameObject_->transform_);
        Behaviour* behaviour = behaviours_[i];
        if (!behaviour || !behaviour->started_ || !behaviour->isActiveAndEnabled()) continue;
        Guard([&] { behaviour->Update(); });
        // Nothing to tick: leave the list (its slot stays for the sweep).
        if (!behaviour->updateOverridden_) behaviours_[i] = nullptr, ++vacantSlots_, sweepNeeded_ = true;
    }
}

void World::DeliverTaps() {
    for (const glm::vec2& tap : taps_) ui::DeliverTap(*this, tap);
}

PhysicsWorld& World::physics() {
    if (!physics_) physics_ = std::make_unique<PhysicsWorld>();
    return *physics_;
}

void World::RegisterAnimated(AnimatedComponent* animated) { animated_.push_back(animated); }
void World::UnregisterAnimated(AnimatedComponent* animated) {
    auto it = std::find(animated_.begin(), animated_.end(), animated);
    if (it != animated_.end()) *it = nullptr;
}

void World::RunAnimators() {
    // An animator's step is short: the line it reads is asked for further ahead.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0, n = animated_.size(); i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(animated_[i + kAhead]);
        // Listed only while enabled and active: they join in OnEnable and
        // leave in OnDisable, so there is nothing more to check here.
        AnimatedComponent* animated = animated_[i];
        if (!animated) continue;
        Guard([&] { animated->Advance(time_.deltaTime, time_.unscaledDeltaTime); });
    }
    std::erase(animated_, nullptr);
}

void World::RegisterCanvas(Canvas* canvas) { canvases_.push_back(canvas); }
void World::UnregisterCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

void World::EndOfFrame() {
    RunDestroyQueues();
    if (!pendingLoads_.empty()) {
        auto load = pendingLoads_.front();
        if (load->allowSceneActivation) {
            pendingLoads_.erase(pendingLoads_.begin());
            PerformSceneLoad(load->buildIndex);
            load->progress = 1;
            load->isDone = true;
            // Copies that removed themselves while the new scene woke go now.
            RunDestroyQueues();
        } else {
            load->progress = 0.9f;
        }
    }
    CollectRoutines();
    SweepDead();
}

void World::RunDestroyQueues() {
    // Destroy hooks may ask for more destruction; run until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (const auto& ref : components)
            if (Component* component = ref.get()) DestroyComponentNow(*component);
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (const auto& ref : objects)
            if (GameObject* object = ref.get()) DestroyNow(*object);
    }
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    sceneBuilders_[buildIndex] = {std::move(name), std::move(builder)};
}

void World::LoadScene(int buildIndex) { PerformSceneLoad(buildIndex); }

AsyncOperation World::LoadSceneAsync(int buildIndex) {
    if (!sceneBuilders_.count(buildIndex))
        throw std::out_of_range("LoadSceneAsync: no scene with build index " +
                                std::to_string(buildIndex));
    auto state = std::make_shared<AsyncOperationState>();
    state->buildIndex = buildIndex;
    pendingLoads_.push_back(state);
    return AsyncOperation(state);
}

void World::PerformSceneLoad(int buildIndex) {
    auto found = sceneBuilders_.find(buildIndex);
    if (found == sceneBuilders_.end())
        throw std::out_of_range("LoadScene: no scene with build index " + std::to_string(buildIndex));
    // Unload: every root of the old scene goes, with its tree.
    Scene* old = activeScene_.get();
    std::vector<Ref<GameObject>> roots;
    for (const auto& object : objects_)
        if (Live(object) && object->scene_ == old && !object->transform().parent())
            roots.emplace_back(object.get());
    for (const auto& root : roots)
        if (GameObject* object = root.get()) DestroyNow(*object);
    RunDestroyQueues();
    CollectRoutines();
    SweepDead(true);

    auto scene = std::make_unique<Scene>();
    scene->buildIndex_ = buildIndex;
    scene->name_ = found->second.first;
    activeScene_ = std::move(scene);
    std::size_t firstNew = objects_.size();
    found->second.second(*this);
    std::vector<GameObject*> built;
    for (std::size_t i = firstNew; i < objects_.size(); ++i)
        if (objects_[i] && !objects_[i]->released_) built.push_back(objects_[i].get());
    ReleaseObjects(std::move(built));
}

void World::Quit() {
    application_.quitRequested = true;
    // Every behaviour, also those that left the update list.
    std::vector<Ref<Behaviour>> everyone;
    for (const auto& object : objects_) {
        if (!Live(object)) continue;
        for (const auto& component : object->components())
            if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) everyone.emplace_back(behaviour);
    }
    std::sort(everyone.begin(), everyone.end(), [](const Ref<Behaviour>& a, const Ref<Behaviour>& b) {
        return a->creationIndex() < b->creationIndex();
    });
    for (const auto& ref : everyone) {
        Behaviour* behaviour = ref.get();
        if (!behaviour || !behaviour->awoken_ || !behaviour->isActiveAndEnabled()) continue;
        Guard([&] { behaviour->OnApplicationQuit(); });
    }
    EndOfFrame();
}

void World::HandleHookException(const std::exception& error) {
    if (dynamic_cast<const PreferenceStoreError*>(&error) && storeFailure_.empty()) storeFailure_ = error.what();
    if (rethrowExceptions_) throw;
    Debug::LogError(std::string("Exception: ") + error.what());
}

// ---------------------------------------------------------------- sequences

std::shared_ptr<CoroutineState> World::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine) return nullptr;
    if (!owner.gameObject().activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" +
                        owner.gameObject().name() + "' is inactive");
        return nullptr;
    }
    auto state = std::allocate_shared<CoroutineState>(detail::ObjectAllocator<CoroutineState>());
    state->handle = routine.release();
    state->handle.promise().state = state.get();
    state->owner = &owner;
    state->ownerToken = owner.lifeToken();
    ++owner.routineCount_;
    routines_.push_back(state);
    ResumeRoutine(state);
    return state;
}

std::shared_ptr<CoroutineState> World::StartChildRoutine(CoroutineState& parent, Routine routine) {
    auto state = std::allocate_shared<CoroutineState>(detail::ObjectAllocator<CoroutineState>());
    state->handle = routine.release();
    state->handle.promise().state = state.get();
    state->owner = parent.owner;
    state->ownerToken = parent.ownerToken;
    state->parent = parent.weak_from_this();
    if (state->ownerToken->alive) ++state->owner->routineCount_;
    routines_.push_back(state);
    ResumeRoutine(state);
    return state;
}

void World::ResumeRoutine(const std::shared_ptr<CoroutineState>& state) {
    if (state->done || state->stopped) return;
    state->wait = {};
    state->running = true;
    state->handle.resume();
    state->running = false;
    auto& promise = state->handle.promise();
    if (promise.exception) {
        auto exception = promise.exception;
        promise.exception = nullptr;
        StopRoutine(*state);
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& error) {
            HandleHookException(error);
        }
        return;
    }
    if (state->handle.done()) {
        state->done = true;
        if (state->ownerToken->alive) --state->owner->routineCount_;
        // The awaiting sequence goes on in the frame its child ended.
        if (auto parent = state->parent.lock()) {
            if (!parent->stopped && !parent->done && parent->child == state) {
                parent->child = nullptr;
                ResumeRoutine(parent);
            }
        }
    }
}

void World::StopRoutine(CoroutineState& state) {
    if (state.done || state.stopped) return;
    state.stopped = true;
    if (state.ownerToken->alive) --state.owner->routineCount_;
    if (state.child) StopRoutine(*state.child);
}

void World::StopRoutinesOf(const Behaviour& owner) {
    if (owner.routineCount_ <= 0) return;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto& state = routines_[i];
        if (state->owner == &owner && !state->done && !state->stopped) StopRoutine(*state);
    }
}

std::size_t World::runningRoutineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& s) {
        return !s->done && !s->stopped;
    }));
}

bool World::RoutineDue(const CoroutineState& state) const {
    if (state.done || state.stopped || state.running) return false;
    const RoutineWait& wait = state.wait;
    switch (wait.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
            return time_.frameCount > wait.afterFrame;
        case RoutineWait::Kind::Seconds:
            return time_.frameCount > wait.afterFrame && time_.time + 1e-6 >= wait.until;
        case RoutineWait::Kind::SecondsRealtime:
            return time_.frameCount > wait.afterFrame && time_.unscaledTime + 1e-6 >= wait.until;
        case RoutineWait::Kind::Child:
            return false;
        case RoutineWait::Kind::Operation:
            return time_.frameCount > wait.afterFrame && wait.operation && wait.operation->isDone;
    }
    return false;
}

void World::RunRoutines() {
    // Each resume reaches its state, then its frame and its behaviour: ask
    // for the state well ahead, and for the frame and the behaviour's first
    // lines of those due once their state is there. A waiting sequence costs
    // one line.
    TALGROVE_LAYOUT_CHECKS_BEGIN
    static_assert(offsetof(CoroutineState, wait) + sizeof(RoutineWait) <= kCacheLine,
                  "whether a sequence is due is read from its state's first line");
    TALGROVE_LAYOUT_CHECKS_END
    constexpr std::size_t kAhead = 4;
    constexpr std::size_t kOwnerLines = 2;
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        if (i + 3 * kAhead < n) __builtin_prefetch(routines_[i + 3 * kAhead].get());
        if (i + 2 * kAhead < n)
            if (const CoroutineState& ahead = *routines_[i + 2 * kAhead]; RoutineDue(ahead)) {
                __builtin_prefetch(ahead.handle.address());
                const char* owner = reinterpret_cast<const char*>(ahead.owner);
                for (std::size_t line = 0; line < kOwnerLines; ++line) __builtin_prefetch(owner + kCacheLine * line);
            }
        if (!RoutineDue(*routines_[i])) continue;
        // A copy: sequences started by this one may move the list.
        std::shared_ptr<CoroutineState> state = routines_[i];
        ResumeRoutine(state);
    }
    CollectRoutines();
}

void World::CollectRoutines() {
    std::erase_if(routines_, [](const std::shared_ptr<CoroutineState>& state) {
        if (state->running || !(state->done || state->stopped)) return false;
        if (state->handle) {
            state->handle.destroy();
            state->handle = {};
        }
        return true;
    });
}

bool Coroutine::running() const { return state_ && !state_->done && !state_->stopped; }

namespace {
CoroutineState& StateOf(Routine::Handle handle) {
    CoroutineState* state = handle.promise().state;
    if (!state) throw std::logic_error("a Routine can only wait when started with StartCoroutine");
    return *state;
}
}  // namespace

// Every wait resumes in a later frame than the one it began in.
static RoutineWait& BeginWait(Routine::Handle handle, RoutineWait::Kind kind) {
    auto& wait = StateOf(handle).wait;
    wait.kind = kind;
    wait.afterFrame = World::Current().time().frameCount;
    return wait;
}

void NextFrame::await_suspend(Routine::Handle handle) const {
    BeginWait(handle, RoutineWait::Kind::NextFrame);
}

void WaitForSeconds::await_suspend(Routine::Handle handle) const {
    BeginWait(handle, RoutineWait::Kind::Seconds).until = World::Current().time().time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle handle) const {
    BeginWait(handle, RoutineWait::Kind::SecondsRealtime).until =
        World::Current().time().unscaledTime + seconds;
}

void AsyncOperation::await_suspend(Routine::Handle handle) const {
    BeginWait(handle, RoutineWait::Kind::Operation).operation = state_;
}

bool Routine::Awaiter::await_suspend(Handle parent) {
    CoroutineState& parentState = StateOf(parent);
    childState = World::Current().StartChildRoutine(parentState, std::move(child));
    if (childState->done) return false;
    if (childState->stopped) {
        // The child failed at once; the caller ends with it.
        World::Current().StopRoutine(parentState);
        return true;
    }
    parentState.wait.kind = RoutineWait::Kind::Child;
    parentState.child = childState;
    return true;
}

}  // namespace engine
