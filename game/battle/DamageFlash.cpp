/*
 * Fades a tint on the object's sprites through two shader properties. CallDamageFlash starts a
 * coroutine that sets the colour once and then lowers the amount each frame.
 */
#include "game/battle/DamageFlash.h"

#include <algorithm>

#include "engine/Time.h"

namespace Talgrove::Units {

namespace {
const engine::MaterialProperty kFlashColor("_FlashColor");
const engine::MaterialProperty kFlashAmount("_FlashAmount");
}  // namespace

void DamageFlash::Awake() {
    Init();
}

void DamageFlash::Init() {
    _spriteRenderers.clear();
    for (auto* renderer : GetComponentsInChildren<engine::SpriteRenderer>())
        _spriteRenderers.emplace_back(renderer);
}

void DamageFlash::CallDamageFlash() {
    // Two fades running at once would both write the amount, so the old one ends first.
    if (_damageFlashSequence) StopCoroutine(_damageFlashSequence);
    _damageFlashSequence = StartCoroutine(DamageFlasher());
}

engine::Routine DamageFlash::DamageFlasher() {
    SetFlashColor();
    float elapsed = 0;
    while (elapsed < _flashTime) {
        elapsed += engine::Time::deltaTime();
        // With a flash time of 0.15, 0.05 seconds in leaves about 0.67; the clamp makes the last
        // step exactly 0, so no tint remains.
        SetFlashAmount(1 - std::clamp(elapsed / _flashTime, 0.f, 1.f));
        co_await engine::NextFrame{};
    }
    _damageFlashSequence = {};
}

void DamageFlash::SetFlashColor() const {
    for (const auto& renderer : _spriteRenderers)
        if (renderer) renderer->SetColor(kFlashColor, _flashColor);
}

void DamageFlash::SetFlashAmount(float amount) const {
    for (const auto& renderer : _spriteRenderers)
        if (renderer) renderer->SetFloat(kFlashAmount, amount);
}

}  // namespace Talgrove::Units
