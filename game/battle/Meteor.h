#pragma once
#include <string_view>

#include "engine/World.h"

namespace Talgrove {

// The falling meteor; its trigger collider is tagged "Meteor" and its clip
// ends with "ClearMeteor".
class Meteor : public engine::Behaviour {
public:
    // A child effect left behind where the meteor ends.
    engine::Ref<engine::Transform> fxTransform;

    void ClearMeteor();

protected:
    void OnAnimationEvent(std::string_view function) override {
        if (function == "ClearMeteor") ClearMeteor();
    }
};

}  // namespace Talgrove
