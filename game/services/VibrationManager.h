#pragma once
#include "engine/World.h"
#include "platform/Haptics.h"

// The single entry point for haptic feedback; plays only while the player's
// vibration switch is on.
class VibrationManager : public engine::Behaviour {
public:
    static VibrationManager* instance() { return _instance.get(); }
    void PlayVibration(platform::HapticKind kind);

protected:
    void Awake() override { _instance = engine::Ref<VibrationManager>(this); }

private:
    static inline engine::Ref<VibrationManager> _instance;
};

namespace Talgrove {
// Plays a haptic through the scene's manager, when there is one.
inline void Vibrate(platform::HapticKind kind) {
    if (auto* manager = VibrationManager::instance()) manager->PlayVibration(kind);
}
}  // namespace Talgrove
