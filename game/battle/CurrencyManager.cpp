/*
 * Keeps the battle balance and earns into it over time. Update fills a timer and pays one unit per
 * period through AddCurrency; both AddCurrency and SpendCurrency end in Changed, which tells
 * listeners and redraws the text. The rate comes from structure upgrade events, heard only while
 * the behaviour is enabled.
 */
#include "game/battle/CurrencyManager.h"

#include <limits>
#include <string>

#include "engine/Time.h"
#include "game/battle/StructureUpgradeHandler.h"
#include "game/flow/GameManager.h"
#include "game/foundation/GameContext.h"

namespace Talgrove::Managers {

void CurrencyManager::Awake() {
    GameContext::Of(world()).SetInstance(this);
}

void CurrencyManager::OnEnable() {
    _structureUpgradeOnOnStructureUpgraded =
        StructureUpgradeHandler::OnStructureUpgraded(world()).Connect(
            this, &CurrencyManager::StructureUpgradeOnOnStructureUpgraded);
}

void CurrencyManager::OnDisable() {
    _structureUpgradeOnOnStructureUpgraded.Disconnect();
}

void CurrencyManager::Start() {
    // Announces the opening balance, so listeners connected by now need not wait for the first
    // change.
    MoneyChangedEvent(world()).Invoke(_currency);
    if (currencyText) currencyText->text = std::to_string(_currency);
}

void CurrencyManager::Update() {
    auto* game = GameManager::Instance(world());
    // Outside the Game state the timer stands still and keeps what it has gathered.
    if (!game || game->State() != GameState::Game) return;
    // A rate of 0 gives an infinite period: no income and an empty fill.
    float period = _currencyInSec > 0 ? 1 / _currencyInSec : std::numeric_limits<float>::infinity();
    _timer += engine::Time::deltaTime();
    // At 4 units a second the period is 0.25, so a timer of 0.1 fills 0.4 of the image.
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
    // Compares with the room left, because the sum itself could wrap before a test saw it.
    _currency = amount > top - _currency ? top : _currency + amount;
    Changed();
}

void CurrencyManager::SpendCurrency(std::uint32_t amount) {
    _currency = _currency < amount ? 0 : _currency - amount;
    Changed();
}

void CurrencyManager::Changed() {
    MoneyChangedEvent(world()).Invoke(_currency);
    if (currencyText) currencyText->text = std::to_string(_currency);
}

void CurrencyManager::StructureUpgradeOnOnStructureUpgraded(int level, StructureUpgrade kind) {
    // The event reports upgrades of other structures too. Until one for this structure arrives the
    // rate is 0.
    if (kind != structure) return;
    _currencyInSec = currencyIncomeValuesSO->GetValue(level);
}

}  // namespace Talgrove::Managers

namespace Talgrove::Managers {
namespace {
// CurrencyManager's events, one set per world.
struct CurrencyManagerEvents {
    engine::Event<std::uint32_t> MoneyChangedEvent;
};
}  // namespace

engine::Event<std::uint32_t>& CurrencyManager::MoneyChangedEvent(engine::World& world) {
    return GameContext::Of(world).Get<CurrencyManagerEvents>().MoneyChangedEvent;
}

}  // namespace Talgrove::Managers
