/*
 * Runs the steps every booster shares when used, ending with the trigger that starts its hide
 * clip.
 */
#include "game/battle/Booster.h"

#include "engine/Animator.h"
#include "engine/UI.h"
#include "game/services/CustomAnalytics.h"
#include "game/services/VibrationManager.h"

namespace Talgrove {

void Booster::UseBooster() {
    if (auto* analytics = Ads::CustomAnalytics::Analytics(world())) analytics->BoosterUsed(booster);
    // Also while an ad listener keeps the button hidden.
    if (auto* button = GetComponentInChildren<engine::Button>(true)) button->interactable = false;
    Vibrate(world(), platform::HapticKind::LightImpact);
    Hide();
}

void Booster::Hide() {
    // Without an animator on this same object nothing happens, and the booster stays on screen.
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("Hide");
}

}  // namespace Talgrove
