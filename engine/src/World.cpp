#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/AnimatedComponent.h"
#include "engine/Debug.h"
#include "engine/PhysicsWorld.h"
#include "engine/PreferenceStore.h"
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
    // OnDestroy, so their subscriptions end before the memory goes.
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
    context_.reset();
    if (current_ == this) current_ = nullptr;
}

World& World::Current() {
    if (!current_) throw std::logic_error("World::Current: no world exists; create one first");
    return *current_;
}
bool World::HasCurrent() {
    return current_ != nullptr;
}
void World::MakeCurrent() {
    current_ = this;
}

PreferenceStore& World::prefs() const {
    if (!prefs_) throw std::logic_error("World::prefs: no preference store was set");
    return *prefs_;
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
    for (int step = 0; step < steps; ++step)
        Step(unscaledDeltaTime / static_cast<float>(steps), step == 0);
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
    if (!startsQueued_) return;  // every one still waiting, as they were (see startsQueued_)
    // The three lists trade buffers rather than being built anew, so a frame
    // in which every pending component still waits allocates nothing.
    startsWaiting_.clear();
    while (!pendingStarts_.empty()) {
        // Starts queue their own components in the emptied pendingStarts_.
        std::swap(startsBatch_, pendingStarts_);
        for (const auto& ref : startsBatch_) {
            Component* component = ref.get();
            if (!component || component->started_) continue;
            if (!component->isActiveAndEnabled()) {
                startsWaiting_.push_back(ref);
                continue;
            }
            component->started_ = true;
            Guard([&] { component->Start(); });
        }
        startsBatch_.clear();
    }
    std::swap(pendingStarts_, startsWaiting_);
    startsQueued_ = false;
}

void World::RunUpdates() {
    // Behaviours, their objects and transforms are spread over the heap: ask
    // for each a few slots ahead, one hop further each time the last has
    // arrived, so a large battle does not wait on memory for every one in turn.
    // Each hop fetches one line and relies on what this pass reads being in it.
    static_assert(sizeof(Behaviour) <= kCacheLine, "the pass reads a behaviour's header");
    TALGROVE_LAYOUT_CHECKS_BEGIN
    static_assert(offsetof(GameObject, released_) < kCacheLine &&
                      offsetof(GameObject, transform_) < kCacheLine &&
                      offsetof(GameObject, activeInHierarchy_) < kCacheLine,
                  "the pass reads an object's transform and flags from its first line");
    static_assert(offsetof(Transform, localPosition_) + sizeof(glm::vec3) <= kCacheLine &&
                      offsetof(Transform, parent_) + sizeof(Transform*) <= kCacheLine,
                  "a root's position is read from its transform's first line");
    TALGROVE_LAYOUT_CHECKS_END
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        // A slot of a removed behaviour is null: no offset is taken from it.
        if (i + 3 * kAhead < n)
            if (Behaviour* ahead = behaviours_[i + 3 * kAhead]) {
                // The header and the first fields of the derived class.
                const char* behaviour = reinterpret_cast<const char*>(ahead);
                __builtin_prefetch(behaviour);
                __builtin_prefetch(behaviour + kCacheLine);
            }
        if (i + 2 * kAhead < n)
            if (Behaviour* ahead = behaviours_[i + 2 * kAhead])
                __builtin_prefetch(ahead->gameObject_);
        if (i + kAhead < n)
            if (Behaviour* ahead = behaviours_[i + kAhead])
                __builtin_prefetch(ahead->gameObject_->transform_);
        Behaviour* behaviour = behaviours_[i];
        if (!behaviour || !behaviour->started_ || !behaviour->isActiveAndEnabled()) continue;
        Guard([&] { behaviour->Update(); });
        // Nothing to tick: leave the list (its slot stays for the sweep).
        if (!behaviour->updateOverridden_)
            behaviours_[i] = nullptr, ++vacantSlots_, sweepNeeded_ = true;
    }
}

void World::DeliverTaps() {
    for (const glm::vec2& tap : taps_) ui::DeliverTap(*this, tap);
}

PhysicsWorld& World::physics() {
    if (!physics_) physics_ = std::make_unique<PhysicsWorld>();
    return *physics_;
}

void World::RegisterAnimated(AnimatedComponent* animated) {
    animated_.push_back(animated);
}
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

void World::RegisterCanvas(Canvas* canvas) {
    canvases_.push_back(canvas);
}
void World::UnregisterCanvas(Canvas* canvas) {
    std::erase(canvases_, canvas);
}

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

// ---------------------------------------------------------------- quit

void World::Quit() {
    application_.quitRequested = true;
    // Every behaviour, also those that left the update list.
    std::vector<Ref<Behaviour>> everyone;
    for (const auto& object : objects_) {
        if (!Live(object)) continue;
        for (const auto& component : object->components())
            if (auto* behaviour = detail::CachedCast<Behaviour>(component.get()))
                everyone.emplace_back(behaviour);
    }
    std::sort(everyone.begin(), everyone.end(),
              [](const Ref<Behaviour>& a, const Ref<Behaviour>& b) {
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
    if (dynamic_cast<const PreferenceStoreError*>(&error) && storeFailure_.empty())
        storeFailure_ = error.what();
    if (rethrowExceptions_) throw;
    Debug::LogError(std::string("Exception: ") + error.what());
}

}  // namespace engine
