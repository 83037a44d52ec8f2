#pragma once
#include "game/battle/Booster.h"

namespace Talgrove {

// Drops a meteor that kills every enemy it touches.
class MeteorBooster : public Booster {
public:
    // Placed by its own builder; created at the scene root.
    engine::Template<engine::Transform> meteor;

    void UseBooster() override;
};

}  // namespace Talgrove
