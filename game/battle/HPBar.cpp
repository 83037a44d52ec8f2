/*
 * Shows remaining hit points by stretching a fill and blending sprites; Setup must supply a full
 * value above zero before UpdateHPBar divides by it.
 */
#include "game/battle/HPBar.h"

namespace Talgrove::Units {

namespace {
const engine::MaterialProperty kBlend("_Blend");
}  // namespace

void HPBar::Awake() {
    Init();
    if (hpBar) hpBar->SetActive(false);
}

void HPBar::Init() {
    _spriteRenderers.clear();
    for (auto* renderer : GetComponentsInChildren<engine::SpriteRenderer>())
        _spriteRenderers.emplace_back(renderer);
}

void HPBar::Setup(float health) {
    _maxHealth = health;
    if (hpBar) hpBar->SetActive(false);
}

void HPBar::UpdateHPBar(float health) {
    if (hpBar) hpBar->SetActive(true);
    // With 100 set up and 25 left, the fill is 0.25 long and the blend is 0.75.
    float fraction = health / _maxHealth;
    if (barFill) barFill->setLocalScale({fraction, 1, 1});
    for (const auto& renderer : _spriteRenderers)
        if (renderer) renderer->SetFloat(kBlend, 1 - fraction);
}

}  // namespace Talgrove::Units
