/*
 * A flown credit arrives in two halves: SafeAddCurrency raises only the store, and AddCurrency
 * later raises only the balance. Spending lowers both. InvokeAction announces the balance and does
 * not save, so a method that must persist a change writes the store itself.
 */
#include "game/meta/HardCurrencyManager.h"

#include <string>

#include "game/foundation/GameContext.h"
#include "game/meta/CoinsManager.h"

namespace Talgrove {

void HardCurrencyManager::Awake() {
    GameContext::Of(world()).SetInstance(this);
    _currencySave =
        std::make_unique<HCTalgroveCore::SavableValue<std::uint32_t>>("hardCurrencySave", 0u);
    _currency = _currencySave->Value();
}

void HardCurrencyManager::Start() {
    InvokeAction();
}

void HardCurrencyManager::AddCurrency(std::uint32_t amount) {
    // Used without SafeAddCurrency, as the development panel does, the credit lasts only until the
    // next load.
    _currency = SaturatingAdd(_currency, amount);
    InvokeAction();
    UpdateText();
}

void HardCurrencyManager::SafeAddCurrency(std::uint32_t amount) {
    _currencySave->SetValue(SaturatingAdd(_currencySave->Value(), amount));
    UpdateText();
    InvokeAction();
}

void HardCurrencyManager::SpendCurrency(std::uint32_t amount) {
    std::uint32_t stored = _currencySave->Value();
    if (_currency < amount) {
        _currency = 0;
        _currencySave->SetValue(0);
    } else {
        _currency -= amount;
        // Test credits are not stored, so the store can hold less than the balance.
        _currencySave->SetValue(stored < amount ? 0 : stored - amount);
    }
    UpdateText();
    InvokeAction();
}

void HardCurrencyManager::UpdateText() {
    if (currencyText) currencyText->text = std::to_string(_currency);
}

void HardCurrencyManager::InvokeAction() {
    HardCurrencyChangeEvent(world()).Invoke(_currency);
    UpdateText();
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// HardCurrencyManager's events, one set per world.
struct HardCurrencyManagerEvents {
    engine::Event<std::uint32_t> HardCurrencyChangeEvent;
};
}  // namespace

engine::Event<std::uint32_t>& HardCurrencyManager::HardCurrencyChangeEvent(engine::World& world) {
    return GameContext::Of(world).Get<HardCurrencyManagerEvents>().HardCurrencyChangeEvent;
}

}  // namespace Talgrove
