#include "battle/DamageFlash.h"

#include <algorithm>

#include "engine/Time.h"

namespace Talgrove::Units {

namespace {
const engine::MaterialProperty kFlashColor("_FlashColor");
const engine::MaterialProperty kFlashAmount("_FlashAmount");
}  // namespace

void DamageFlash::Awake() { Init(); }

void DamageFlash::Init() {
    _spriteRenderers.clear();
    for (auto* renderer : GetComponentsInChildren<engine::SpriteRenderer>()) _spriteRenderers.emplace_back(renderer);
}

void DamageFlash::CallDamageFlash() {
    if (_damageFlashSequence) StopCoroutine(_damageFlashSequence);
    _damageFlashSequence = StartCoroutine(DamageFlasher());
}

engine::Routine DamageFlash::DamageFlasher() {
    // The list is made once, in Awake. Held in the sequence's own frame,
    // which the world fetches ahead, it is reached without this component.
    const Renderers renderers(_spriteRenderers);
    SetFlashColor(renderers);
    float elapsed = 0;
    while (elapsed < _flashTime) {
        elapsed += engine::Time::deltaTime();
        SetFlashAmount(renderers, 1 - std::clamp(elapsed / _flashTime, 0.f, 1.f));
        co_await engine::NextFrame{};
    }
    _damageFlashSequence = {};
}

void DamageFlash::SetFlashColor(Renderers renderers) const {
    for (const auto& renderer : renderers)
        if (renderer) renderer->SetColor(kFlashColor, _flashColor);
}

void DamageFlash::SetFlashAmount(Renderers renderers, float amount) {
    // Ask for every sprite's memory at once rather than one after another.
    // The property slots: the end of the header's line and the next.
    for (const auto& renderer : renderers) renderer.Prefetch(2);
    for (const auto& renderer : renderers)
        if (renderer) renderer->SetFloat(kFlashAmount, amount);
}

}  // namespace Talgrove::Units
