#include "engine/Animator.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

const AnimationClip* AnimatorController::Find(std::string_view name) const {
    for (const auto& clip : clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    if (controller == controller_) return;
    controller_ = std::move(controller);
    // The playing clip belongs to the old controller, which may go now.
    player_.Stop();
    triggered_ = false;
    idleDirty_ = true;
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end()) {
        bools_.emplace(std::string(name), value);
        idleDirty_ = true;
    } else if (it->second != value) {
        it->second = value;
        idleDirty_ = true;
    }
}
bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
void Animator::SetInteger(std::string_view name, int value) {
    auto it = ints_.find(name);
    if (it == ints_.end())
        ints_.emplace(std::string(name), value);
    else
        it->second = value;
}
int Animator::GetInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}
void Animator::SetFloat(std::string_view name, float value) {
    auto it = floats_.find(name);
    if (it == floats_.end())
        floats_.emplace(std::string(name), value);
    else
        it->second = value;
}
float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.f : it->second;
}
void Animator::SetTrigger(std::string_view name) {
    if (!IsTriggerSet(name)) triggers_.emplace_back(name);
    triggerSet_ = true;
}
void Animator::ResetTrigger(std::string_view name) {
    std::erase(triggers_, name);
    triggerSet_ = !triggers_.empty();
}
bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::Play(std::string_view clip) {
    if (!controller_) return;
    if (const AnimationClip* found = controller_->Find(clip)) {
        player_.Play(found);
        triggered_ = true;
    }
}

std::string_view Animator::currentClipName() const {
    return player_.clip() ? std::string_view(player_.clip()->name) : std::string_view{};
}

void Animator::Advance(float deltaTime, float unscaledDeltaTime) {
    // A playing clip has a controller; with nothing set since the last
    // choice, the step reads nothing else. Without a controller nothing
    // plays and set triggers wait for one.
    if (triggerSet_ || idleDirty_ || !player_.playing()) {
        if (!controller_) return;
        if (triggerSet_) ConsumeTrigger();
        // The idle choice only changes with a bool, a new controller or a
        // clip that ended.
        if (idleDirty_ || !player_.playing()) {
            SelectIdleClip();
            idleDirty_ = false;
        }
    }
    float step = (useUnscaledTime ? unscaledDeltaTime : deltaTime) * speed;
    const AnimationClip* clip = player_.clip();
    bool ended;
    if (clip && !clip->events.empty()) {
        // An event may remove this animator's object. Removal waits for the
        // end of the frame, so the animator is still here to ask; asked only
        // when an event fired, since most steps of a clip pass none.
        bool fired = false;
        ended = player_.Advance(step, [&](const AnimationEvent& event) {
            fired = true;
            Dispatch(event.function);
        });
        if (fired && !alive()) return;
    } else {
        ended = player_.Advance(step, [](const AnimationEvent&) {});
    }
    if (ended) {
        triggered_ = false;
        SelectIdleClip();  // no frame without a clip between a triggered one and the idle state
    }
}

// The first of the controller's triggers that is set starts its clip and is
// consumed; any others wait for the next step.
void Animator::ConsumeTrigger() {
    for (const auto& [trigger, clipName] : controller_->triggers) {
        if (!IsTriggerSet(trigger)) continue;
        ResetTrigger(trigger);
        if (const AnimationClip* clip = controller_->Find(clipName)) {
            player_.Play(clip);
            triggered_ = true;
        }
        break;
    }
}

void Animator::SelectIdleClip() {
    if (triggered_ && player_.playing()) return;
    triggered_ = false;
    const AnimationClip* wanted = controller_->Find(controller_->defaultClip);
    for (const auto& [parameter, clipName] : controller_->boolClips)
        if (GetBool(parameter)) {
            wanted = controller_->Find(clipName);
            break;
        }
    if (wanted == player_.clip()) return;
    if (wanted)
        player_.Play(wanted);
    else
        player_.Stop();
}

void Animator::Dispatch(const std::string& function) {
    auto& components = gameObject().components();
    // Each one is asked: some are touched by nothing else in a frame, so
    // ask for all of their first lines at once.
    for (const auto& component : components) __builtin_prefetch(component.get());
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        world().Guard([&] { component->OnAnimationEvent(function); });
    }
}

}  // namespace engine
