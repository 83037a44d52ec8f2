/*
 * Shows the level number, the wave and the enemy tally of a battle. SetLevelVisual supplies the
 * total, then each enemy death moves one from the left count to the dead count and redraws text
 * and bar.
 */
#include "game/presentation/LevelVisual.h"

#include <algorithm>

#include "game/battle/Unit.h"
#include "game/flow/LevelManager.h"
#include "game/foundation/TextFill.h"

namespace Talgrove::Core {

void LevelVisual::OnEnable() {
    _unitOnOnAnyUnitDead =
        Units::Unit::OnAnyUnitDead(world()).Connect(this, &LevelVisual::UnitOnOnAnyUnitDead);
}
void LevelVisual::OnDisable() {
    _unitOnOnAnyUnitDead.Disconnect();
}

void LevelVisual::Start() {
    if (levelText)
        levelText->text =
            "Level " +
            std::to_string(Managers::LevelManager::Instance(world())->CurrentLevel() + 1);
}

void LevelVisual::SetLevelVisual(int amount) {
    _wholeAmountOfEnemyUnits = amount;
    _enemyUnitsCount = amount;
    Refresh();
}

void LevelVisual::SetWaves(int started, int total) {
    if (!waveText) return;
    // With 4 waves, 0 started shows 1 and 6 shows 4. With no waves the lower bound drops to 0, as
    // std::clamp needs low <= high.
    int shown = std::clamp(started, std::min(1, total), total);
    waveText->text = HCTalgroveCore::FillText(
        waveFormat, {{"wave", std::to_string(shown)}, {"waves", std::to_string(total)}});
}

void LevelVisual::UnitOnOnAnyUnitDead(Units::Unit* unit) {
    // The event reports deaths on both sides; only enemies count here.
    if (!unit->IsEnemy()) return;
    --_enemyUnitsCount;
    ++_deadEnemyUnitsCount;
    Refresh();
}

void LevelVisual::Refresh() {
    if (enemyCountTextMesh)
        enemyCountTextMesh->text = "Enemy left " + std::to_string(_enemyUnitsCount);
    // 2 dead of 8 fill 0.25; without the casts integer division would give 0.
    if (barFillImage)
        barFillImage->fillAmount =
            static_cast<float>(_deadEnemyUnitsCount) / static_cast<float>(_wholeAmountOfEnemyUnits);
}

}  // namespace Talgrove::Core
