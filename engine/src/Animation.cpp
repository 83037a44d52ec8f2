/*
 * Plays one of the component's own clips, by name or on start, and hands the events a step passes
 * to the components of its object.
 */
#include "engine/Animation.h"

#include "engine/World.h"

namespace engine {

bool Animation::Play(std::string_view clip) {
    for (const auto& candidate : clips)
        if (candidate.name == clip) {
            // The player keeps this pointer, so the entry in clips must stay where it is while it
            // plays.
            player_.Play(&candidate);
            return true;
        }
    return false;
}

void Animation::Start() {
    if (playAutomatically && !clips.empty() && !player_.playing()) player_.Play(&clips.front());
}

void Animation::Advance(float deltaTime, float unscaledDeltaTime) {
    float step = (useUnscaledTime ? unscaledDeltaTime : deltaTime) * speed;
    player_.Advance(step, [&](const AnimationEvent& event) {
        auto& components = gameObject().components();
        // By index, with the size read anew, since a handler may add components.
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component* component = components[i].get();
            world().Guard([&] { component->OnAnimationEvent(event.function); });
        }
    });
}

}  // namespace engine
