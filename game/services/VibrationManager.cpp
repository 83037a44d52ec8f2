/*
 * Plays a haptic impact only if the stored vibration setting is exactly 1, so a missing setting
 * counts as off.
 */
#include "game/services/VibrationManager.h"

#include "engine/Debug.h"
#include "engine/Prefs.h"
#include "game/services/GameServices.h"

void VibrationManager::PlayVibration(platform::HapticKind kind) {
    if (world().prefs().GetInt("vibration", 0) != 1) return;
    engine::Debug::Log("Vibrate");
    if (auto* haptics = Talgrove::GameServices::Of(world()).haptics) haptics->PlayImpact(kind);
}
