#include "game/battle/CurrencyManager.h"

#include <limits>
#include <string>

#include "engine/Time.h"
#include "game/battle/StructureUpgradeHandler.h"
#include "game/flow/GameManager.h"

namespace Talgrove::Managers {

void CurrencyManager::Awake() {
    _instance = engine::Ref<CurrencyManager>(this);
}

void CurrencyManager::OnEnable() {
    StructureUpgradeHandler::OnStructureUpgraded.Add(
        this, &CurrencyManager::StructureUpgradeOnOnStructureUpgraded);
}

void CurrencyManager::OnDisable() {
    StructureUpgradeHandler::OnStructureUpgraded.Remove(
        this, &CurrencyManager::StructureUpgradeOnOnStructureUpgraded);
}

void CurrencyManager::Start() {
    MoneyChangedEvent.Invoke(_currency);
    if (currencyText) currencyText->text = std::to_string(_currency);
}

void CurrencyManager::Update() {
    auto* game = GameManager::Instance();
    if (!game || game->State() != GameState::Game) return;
    // A rate of 0 gives an infinite period: no income and an empty fill.
    float period = _currencyInSec > 0 ? 1 / _currencyInSec : std::numeric_limits<float>::infinity();
    _timer += engine::Time::deltaTime();
    if (fillImage) fillImage->setFillAmount(_timer / period);
    // One unit per tick however long the frame was.
    if (_timer >= period) {
        AddCurrency(1);
        _timer = 0;
    }
}

void CurrencyManager::AddCurrency(std::uint32_t amount) {
    // Stops at the top instead of wrapping round to a tiny balance.
    constexpr auto top = std::numeric_limits<std::uint32_t>::max();
    _currency = amount > top - _currency ? top : _currency + amount;
    Changed();
}

void CurrencyManager::SpendCurrency(std::uint32_t amount) {
    _currency = _currency < amount ? 0 : _currency - amount;
    Changed();
}

void CurrencyManager::Changed() {
    MoneyChangedEvent.Invoke(_currency);
    if (currencyText) currencyText->text = std::to_string(_currency);
}

void CurrencyManager::StructureUpgradeOnOnStructureUpgraded(int level, StructureUpgrade kind) {
    if (kind != structure) return;
    _currencyInSec = currencyIncomeValuesSO->GetValue(level);
}

}  // namespace Talgrove::Managers
