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
    auto renderers = GetComponentsInChildren<engine::SpriteRenderer>();
    _spriteRendererCount = 0;
    _spriteRenderers = {};
    _moreSpriteRenderers.clear();
    if (renderers.size() <= kInlineRenderers)
        for (auto* renderer : renderers) _spriteRenderers[_spriteRendererCount++] = renderer;
    else
        _moreSpriteRenderers.assign(renderers.begin(), renderers.end());
}

DamageFlash::Renderers DamageFlash::SpriteRenderers() const {
    if (!_moreSpriteRenderers.empty()) return _moreSpriteRenderers;
    return Renderers(_spriteRenderers.data(), _spriteRendererCount);
}

void DamageFlash::CallDamageFlash() {
    if (_damageFlashSequence) StopCoroutine(_damageFlashSequence);
    _damageFlashSequence = StartCoroutine(DamageFlasher());
}

void DamageFlash::PrefetchForRoutines() {
    // The property slots: the end of the header's line.
    for (const auto& renderer : SpriteRenderers()) renderer.Prefetch(1);
}

engine::Routine DamageFlash::DamageFlasher() {
    // The list is made once, in Awake.
    const Renderers renderers = SpriteRenderers();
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
    // The colours follow the floats, in the next line.
    for (const auto& renderer : renderers) renderer.Prefetch(2);
    for (const auto& renderer : renderers)
        if (renderer) renderer->SetColor(kFlashColor, _flashColor);
}

void DamageFlash::SetFlashAmount(Renderers renderers, float amount) {
    // Ask for every sprite's memory at once rather than one after another
    // (the first step, at the hit, comes without the resume pass's fetch).
    for (const auto& renderer : renderers) renderer.Prefetch(1);
    for (const auto& renderer : renderers)
        if (renderer) renderer->SetFloat(kFlashAmount, amount);
}

}  // namespace Talgrove::Units
