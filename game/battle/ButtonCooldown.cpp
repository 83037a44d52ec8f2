/*
 * Counts a timer down in a coroutine, one step per frame, then calls back.
 */
#include "game/battle/ButtonCooldown.h"

#include "engine/Time.h"

namespace Talgrove {

void ButtonCooldown::Cooldown(std::function<void()> callback) {
    StartCoroutine(CooldownButton(std::move(callback)));
}

engine::Routine ButtonCooldown::CooldownButton(std::function<void()> callback) {
    _onCooldown = true;
    while (_cooldown > 0) {
        _cooldown -= engine::Time::deltaTime();
        if (cooldownImage) cooldownImage->fillAmount = _cooldown / cooldownTime;
        co_await engine::NextFrame{};
    }
    _onCooldown = false;
    // Refilled before the callback, so a callback that starts another cooldown finds a full timer.
    _cooldown = cooldownTime;
    if (callback) callback();
}

}  // namespace Talgrove
