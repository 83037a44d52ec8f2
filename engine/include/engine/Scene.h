/*
 * Describes a scene by index and name, and tracks a scene load through a small shared state.
 * Copies of an AsyncOperation point at the same state, so permission to activate given through one
 * is seen by the others.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Coroutine.h"

namespace engine {

class World;

class Scene {
public:
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    bool persistent() const { return persistent_; }

private:
    friend class World;
    int buildIndex_ = -1;
    std::string name_;
    bool persistent_ = false;
};

struct AsyncOperationState {
    int buildIndex = -1;
    bool isDone = false;
    bool allowSceneActivation = true;
    float progress = 0;
};

// A scene load in progress. Awaitable from a sequence; the load happens at
// the end of a frame once activation is allowed.
class AsyncOperation {
public:
    // Holds no state: it reads as not done, with progress 0 and activation not allowed.
    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<AsyncOperationState> state)
        : state_(std::move(state)) {}
    bool isDone() const { return state_ && state_->isDone; }
    float progress() const { return state_ ? state_->progress : 0.f; }
    bool allowSceneActivation() const { return state_ && state_->allowSceneActivation; }
    void setAllowSceneActivation(bool allow) { state_->allowSceneActivation = allow; }
    const std::shared_ptr<AsyncOperationState>& state() const { return state_; }

    // A load already done lets the awaiting sequence run on without suspending; otherwise
    // await_suspend receives its handle.
    bool await_ready() const noexcept { return isDone(); }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}

private:
    std::shared_ptr<AsyncOperationState> state_;
};

using SceneBuilder = std::function<void(World&)>;

}  // namespace engine
