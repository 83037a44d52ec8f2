#pragma once
#include <string_view>

#include <glm/glm.hpp>

#include "engine/Event.h"
#include "engine/World.h"

namespace Talgrove {

// The falling meteor; its trigger collider is tagged "Meteor" and its clip
// ends with "ClearMeteor". "Impact" marks the moment it meets the ground.
class Meteor : public engine::Behaviour {
public:
    // Where it struck, for the crater, the shake and the sound.
    static engine::Event<glm::vec3>& OnMeteorImpact(engine::World& world);

    // A child effect left behind where the meteor ends.
    engine::Ref<engine::Transform> fxTransform;

    void ClearMeteor();

protected:
    void OnAnimationEvent(std::string_view function) override {
        if (function == "ClearMeteor") ClearMeteor();
        if (function == "Impact") OnMeteorImpact(world()).Invoke(transform().position());
    }
};

}  // namespace Talgrove
