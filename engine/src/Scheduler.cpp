/*
 * Runs coroutines for behaviours. Starting one runs it at once up to its first wait; the
 * await_suspend functions record that wait in its CoroutineState, and RunRoutines resumes those
 * that RoutineDue reports as due. A sequence awaiting a child is resumed by the child's end
 * instead. Stopping only marks a state, and CollectRoutines later destroys the frame and drops the
 * entry from routines_.
 */
#include "engine/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Debug.h"

#include "CacheLine.h"

namespace engine {

using detail::kCacheLine;

// ---------------------------------------------------------------- sequences

std::shared_ptr<CoroutineState> World::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine) return nullptr;
    if (!owner.gameObject().activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" +
                        owner.gameObject().name() + "' is inactive");
        return nullptr;
    }
    auto state = std::allocate_shared<CoroutineState>(detail::ObjectAllocator<CoroutineState>());
    // The state takes over the coroutine frame, which CollectRoutines destroys.
    state->handle = routine.release();
    // Awaiters get only a handle, and this link leads them to the state where their wait is
    // recorded.
    state->handle.promise().state = state.get();
    state->owner = &owner;
    state->ownerToken = owner.lifeToken();
    ++owner.routineCount_;
    routines_.push_back(state);
    // The first stretch runs inside this call, so the sequence may already be done when the state
    // is returned.
    ResumeRoutine(state);
    return state;
}

std::shared_ptr<CoroutineState> World::StartChildRoutine(CoroutineState& parent, Routine routine) {
    auto state = std::allocate_shared<CoroutineState>(detail::ObjectAllocator<CoroutineState>());
    state->handle = routine.release();
    state->handle.promise().state = state.get();
    state->owner = parent.owner;
    state->ownerToken = parent.ownerToken;
    // The link upwards is weak, so a child does not keep its parent's state alive.
    state->parent = parent.weak_from_this();
    // The owner is a plain pointer and may be gone by now, so the token is checked before it is
    // followed.
    if (state->ownerToken->alive) ++state->owner->routineCount_;
    routines_.push_back(state);
    ResumeRoutine(state);
    return state;
}

void World::ResumeRoutine(const std::shared_ptr<CoroutineState>& state) {
    if (state->done || state->stopped) return;
    state->wait = {};
    // While this is set, RoutineDue will not resume the sequence again and CollectRoutines will
    // not destroy the frame that is executing.
    state->running = true;
    state->handle.resume();
    state->running = false;
    auto& promise = state->handle.promise();
    if (promise.exception) {
        auto exception = promise.exception;
        promise.exception = nullptr;
        // Stopped before the error is reported, so its child stops too and it is no longer due.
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
            // If the child ended inside StartChildRoutine, parent->child is not set yet and the
            // parent is still running, so it is not resumed here. Its await_suspend returns false
            // and it simply carries on.
            if (!parent->stopped && !parent->done && parent->child == state) {
                parent->child = nullptr;
                ResumeRoutine(parent);
            }
        }
    }
}

// Goes down to the awaited child but not up to a parent. The frame stays in place, since a
// sequence may be stopping itself.
void World::StopRoutine(CoroutineState& state) {
    if (state.done || state.stopped) return;
    state.stopped = true;
    if (state.ownerToken->alive) --state.owner->routineCount_;
    if (state.child) StopRoutine(*state.child);
}

void World::StopRoutinesOf(const Behaviour& owner) {
    // Spares behaviours without sequences a walk through the whole list.
    if (owner.routineCount_ <= 0) return;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto& state = routines_[i];
        if (state->owner == &owner && !state->done && !state->stopped) StopRoutine(*state);
    }
}

// Waiting sequences count as well: a parent awaiting one child makes two.
std::size_t World::runningRoutineCount() const {
    return static_cast<std::size_t>(std::count_if(
        routines_.begin(), routines_.end(), [](const auto& s) { return !s->done && !s->stopped; }));
}

bool World::RoutineDue(const CoroutineState& state) const {
    if (state.done || state.stopped || state.running) return false;
    const RoutineWait& wait = state.wait;
    switch (wait.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
            return time_.frameCount > wait.afterFrame;
        case RoutineWait::Kind::Seconds:
            // The small allowance absorbs rounding in summed frame times: a wait until 1.0 is due
            // at 0.9999995.
            return time_.frameCount > wait.afterFrame && time_.time + 1e-6 >= wait.until;
        case RoutineWait::Kind::SecondsRealtime:
            return time_.frameCount > wait.afterFrame && time_.unscaledTime + 1e-6 >= wait.until;
        case RoutineWait::Kind::Child:
            // Polling never wakes a parent; ResumeRoutine does so when the child finishes.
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
    // The count is taken once, so sequences appended during the pass are not visited until the
    // next one.
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        // States are fetched 12 entries ahead and read 8 ahead, which leaves four steps for them
        // to arrive.
        if (i + 3 * kAhead < n) __builtin_prefetch(routines_[i + 3 * kAhead].get());
        if (i + 2 * kAhead < n)
            if (const CoroutineState& ahead = *routines_[i + 2 * kAhead]; RoutineDue(ahead)) {
                __builtin_prefetch(ahead.handle.address());
                const char* owner = reinterpret_cast<const char*>(ahead.owner);
                for (std::size_t line = 0; line < kOwnerLines; ++line)
                    __builtin_prefetch(owner + kCacheLine * line);
            }
        // Checked again at its turn, because a sequence resumed earlier in the pass may have
        // stopped this one.
        if (!RoutineDue(*routines_[i])) continue;
        // A copy: sequences started by this one may move the list.
        std::shared_ptr<CoroutineState> state = routines_[i];
        ResumeRoutine(state);
    }
    CollectRoutines();
}

void World::CollectRoutines() {
    std::erase_if(routines_, [](const std::shared_ptr<CoroutineState>& state) {
        // Destroying a frame that is not suspended is undefined, so a sequence that stopped itself
        // stays until a later collection.
        if (state->running || !(state->done || state->stopped)) return false;
        if (state->handle) {
            state->handle.destroy();
            // A Coroutine may still hold the state, so the dead handle is cleared.
            state->handle = {};
        }
        return true;
    });
}

bool Coroutine::running() const {
    return state_ && !state_->done && !state_->stopped;
}

namespace {
CoroutineState& StateOf(Routine::Handle handle) {
    CoroutineState* state = handle.promise().state;
    // The promise has no state until StartRoutine or StartChildRoutine sets it.
    if (!state) throw std::logic_error("a Routine can only wait when started with StartCoroutine");
    return *state;
}
}  // namespace

// Every wait resumes in a later frame than the one it began in.
static RoutineWait& BeginWait(Routine::Handle handle, RoutineWait::Kind kind) {
    auto& wait = StateOf(handle).wait;
    wait.kind = kind;
    // A wait begun in frame 10 is due in frame 11 at the earliest, even for zero seconds.
    wait.afterFrame = World::Current().time().frameCount;
    return wait;
}

void NextFrame::await_suspend(Routine::Handle handle) const {
    BeginWait(handle, RoutineWait::Kind::NextFrame);
}

void WaitForSeconds::await_suspend(Routine::Handle handle) const {
    // Two seconds asked for at time 5 sets until to 7.
    BeginWait(handle, RoutineWait::Kind::Seconds).until = World::Current().time().time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle handle) const {
    BeginWait(handle, RoutineWait::Kind::SecondsRealtime).until =
        World::Current().time().unscaledTime + seconds;
}

void AsyncOperation::await_suspend(Routine::Handle handle) const {
    BeginWait(handle, RoutineWait::Kind::Operation).operation = state_;
}

// Returning false lets the parent go on without suspending, as when the child finished in its
// first stretch. Returning true leaves it suspended.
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
    // Set only for a child still in progress; StopRoutine follows this link down, and
    // ResumeRoutine compares it before waking the parent.
    parentState.child = childState;
    return true;
}

}  // namespace engine
