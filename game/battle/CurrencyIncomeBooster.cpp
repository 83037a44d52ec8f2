/*
 * Pays out battle income in one go. Start writes the sum on the button and UseBooster credits it,
 * both taking it from Amount.
 */
#include "game/battle/CurrencyIncomeBooster.h"

#include <string>

#include "engine/UI.h"
#include "game/battle/CurrencyManager.h"

namespace Talgrove {

using Managers::CurrencyManager;

// An income of 0.25 a second with a multiplier of 10 gives 2.5, paid as 2.
std::uint32_t CurrencyIncomeBooster::Amount() const {
    auto* currency = CurrencyManager::Instance(world());
    return currency ? static_cast<std::uint32_t>(currency->CurrencyInSec() * multiplier) : 0;
}

void CurrencyIncomeBooster::Start() {
    if (auto* text = GetComponentInChildren<engine::Text>(true))
        text->text = std::to_string(Amount());
}

void CurrencyIncomeBooster::UseBooster() {
    Booster::UseBooster();
    // Computed again: the income may have risen since the button appeared.
    if (auto* currency = CurrencyManager::Instance(world())) currency->AddCurrency(Amount());
}

}  // namespace Talgrove
