#pragma once
#include "engine/World.h"
#include "game/foundation/GameContext.h"
#include "platform/Haptics.h"

// The single entry point for haptic feedback; plays only while the player's
// vibration switch is on.
class VibrationManager : public engine::Behaviour {
public:
    static VibrationManager* instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<VibrationManager>();
    }
    void PlayVibration(platform::HapticKind kind);

protected:
    void Awake() override { Talgrove::GameContext::Of(world()).SetInstance(this); }
};

namespace Talgrove {
// Plays a haptic through the scene's manager, when there is one.
inline void Vibrate(engine::World& world, platform::HapticKind kind) {
    if (auto* manager = VibrationManager::instance(world)) manager->PlayVibration(kind);
}
}  // namespace Talgrove
