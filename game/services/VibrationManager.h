#pragma once
#include "engine/World.h"
#include "platform/Haptics.h"

// The single entry point for haptic feedback; plays only while the player's
// vibration switch is on.
class VibrationManager : public engine::Behaviour {
public:
    static VibrationManager* instance() { return instance_.get(); }
    void PlayVibration(platform::HapticKind kind);

protected:
    void Awake() override { instance_ = engine::Ref<VibrationManager>(this); }

private:
    static inline engine::Ref<VibrationManager> instance_;
};

namespace Talgrove {
// Plays a haptic through the scene's manager, when there is one.
inline void Vibrate(platform::HapticKind kind) {
    if (auto* manager = VibrationManager::instance()) manager->PlayVibration(kind);
}
}  // namespace Talgrove
