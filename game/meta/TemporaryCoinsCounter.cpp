/*
 * Counts the coins of killed enemies during a battle and turns them into the amount shown on the
 * end screens. Dead units reach AddCurrency through an event; a victory or defeat copies the
 * kills' sum to _countAtEnd, and ShowEndAmount derives _count from it. Multiply and RemoveCurrency
 * mark the start of the claim, after which a kill no longer triggers that derivation.
 */
#include "game/meta/TemporaryCoinsCounter.h"

#include "game/battle/Unit.h"
#include "game/flow/GameManager.h"
#include "game/meta/ArtifactsController.h"

namespace Talgrove {

using Managers::GameManager;
using Managers::GameState;

void TemporaryCoinsCounter::OnEnable() {
    _anyUnitDead =
        Units::Unit::OnAnyUnitDead(world()).Connect(this, &TemporaryCoinsCounter::AnyUnitDead);
    _updateText =
        GameManager::OnAfterStateChanged(world()).Connect(this, &TemporaryCoinsCounter::UpdateText);
}
void TemporaryCoinsCounter::OnDisable() {
    _anyUnitDead.Disconnect();
    _updateText.Disconnect();
}

void TemporaryCoinsCounter::AnyUnitDead(Units::Unit* unit) {
    if (unit->IsEnemy()) AddCurrency(unit->GetCoins());
}

void TemporaryCoinsCounter::AddCurrency(std::uint32_t amount) {
    // Once a claim has begun, deriving the amount again would overwrite what was multiplied or
    // paid out, so coins then go straight to _count.
    if (_result != GameState::None && !_claimStarted) {
        // The kill that ended the battle lands after the result: the
        // battle's counter still counts it.
        _countAtEnd += amount;
        if (coinsCollectedTextMesh) coinsCollectedTextMesh->text = std::to_string(_countAtEnd);
        ShowEndAmount();
        return;
    }
    _count += amount;
    if (coinsCollectedTextMesh) coinsCollectedTextMesh->text = std::to_string(_count);
}

void TemporaryCoinsCounter::Multiply(std::uint32_t multiplier) {
    _claimStarted = true;
    _count *= multiplier;
}

void TemporaryCoinsCounter::RemoveCurrency(std::uint32_t amount) {
    _claimStarted = true;
    if (_count == 0) return;
    // The amount must not exceed _count: the subtraction is unsigned and would wrap.
    _count -= amount;
    if (_count != 0) return;
    if (loseScreenCoinsTextMesh) loseScreenCoinsTextMesh->gameObject().SetActive(false);
    if (winScreenCoinsTextMesh) winScreenCoinsTextMesh->gameObject().SetActive(false);
    if (loseScreenCoinsBox) loseScreenCoinsBox->SetActive(false);
    if (winScreenCoinsBox) winScreenCoinsBox->SetActive(false);
}

// Unlike ClaimAmount, this stores the raised minimum, so a count of 1 is 4 from then on.
std::uint32_t TemporaryCoinsCounter::GetCount() {
    if (_count < _minValue) _count = _minValue;
    return _count;
}

void TemporaryCoinsCounter::UpdateText(GameState state) {
    if (state != GameState::Victory && state != GameState::Defeat) return;
    _result = state;
    _countAtEnd = _count;
    ShowEndAmount();
}

// The minimum on a defeat, then the income bonus, over the kills' coins.
void TemporaryCoinsCounter::ShowEndAmount() {
    // Starting from the kills' sum keeps the bonus from compounding: at 50 percent, 10 coins show
    // 15, and 4 more coins show 21 (14 plus 7), not 28. The fraction of a bonus is dropped.
    _count = _countAtEnd;
    if (_result == GameState::Defeat && _count < _minValue) _count = _minValue;
    float p = 0;
    if (auto* artifacts = ArtifactsController::Instance(world()))
        p = artifacts->GetArtifactPercentage(ArtifactType::Income) +
            artifacts->GetArtifactPercentage(ArtifactType::Income2);
    auto bonus = static_cast<std::uint32_t>((p / 100.f) * static_cast<float>(_count));
    _count += bonus;
    std::string shown = std::to_string(_count);
    if (loseScreenCoinsTextMesh) loseScreenCoinsTextMesh->text = shown;
    if (winScreenCoinsTextMesh) winScreenCoinsTextMesh->text = shown;
}

}  // namespace Talgrove
