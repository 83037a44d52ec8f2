#pragma once
#include "engine/World.h"

namespace Talgrove {

// One cannon of a tank's ring. Cannons turned round towards the bottom are
// drawn at another size, so the turning ring reads as a drum.
class Cannon : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> shootPosition;
    // Scale with the up axis pointing straight down.
    float upwardScale = 1;
    // Scale with the up axis pointing sideways or up.
    float downwardScale = 1;

    engine::Transform& GetShootPosition() const { return *shootPosition; }

protected:
    void Update() override;
};

}  // namespace Talgrove
