/*
 * The balance in _currency can be spent, while _inFlight holds credits announced but not landed.
 * Each public change adjusts these two and ends in InvokeAction, which tells the listeners, writes
 * the sum of both to the store and refreshes the badge and the text.
 */
#include "game/meta/CoinsManager.h"

#include <algorithm>
#include <string>

#include "engine/Input.h"
#include "game/foundation/GameContext.h"
#include "game/services/GameServices.h"

namespace Talgrove {

void CoinsManager::Awake() {
    GameContext::Of(world()).SetInstance(this);
    _currencySave = std::make_unique<HCTalgroveCore::SavableValue<std::uint32_t>>("coinsSave", 0u);
    // Coins in flight when the last game stopped are part of this number, so they start out as
    // plain balance.
    _currency = _currencySave->Value();
}

void CoinsManager::Start() {
    InvokeAction();
}

void CoinsManager::Update() {
    if (DebugKeyDown(world(), engine::Key::A)) AddDirect(1000);
}

void CoinsManager::AddCurrency(std::uint32_t amount) {
    _currency = SaturatingAdd(_currency, amount);
    // A landing moves value between the two sums: balance 100 with 30 in flight becomes 110 with
    // 20 after a coin of 10, and the store stays at 130. The min keeps the unsigned subtraction
    // from wrapping.
    _inFlight -= std::min(_inFlight, amount);
    UpdateText();
    InvokeAction();
}

void CoinsManager::SafeAddCurrency(std::uint32_t amount) {
    _inFlight = SaturatingAdd(_inFlight, amount);
    UpdateText();
    InvokeAction();
}

void CoinsManager::SpendCurrency(std::uint32_t amount) {
    _currency = _currency < amount ? 0 : _currency - amount;
    UpdateText();
    InvokeAction();
}

void CoinsManager::AddDirect(std::uint32_t amount) {
    _currency = SaturatingAdd(_currency, amount);
    UpdateText();
    InvokeAction();
}

void CoinsManager::UpdateText() {
    if (currencyText) currencyText->text = std::to_string(_currency);
}

void CoinsManager::InvokeAction() {
    // Listeners settle their buy controls first, so the badge sees them.
    MoneyChangedEvent(world()).Invoke(_currency);
    // Computed after the listeners return, so a balance they changed is what gets stored.
    _currencySave->SetValue(SaturatingAdd(_currency, _inFlight));
    if (upgradeMenu) upgradeMenu->UpdateNotification();
    UpdateText();
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// CoinsManager's events, one set per world.
struct CoinsManagerEvents {
    engine::Event<std::uint32_t> MoneyChangedEvent;
};
}  // namespace

engine::Event<std::uint32_t>& CoinsManager::MoneyChangedEvent(engine::World& world) {
    return GameContext::Of(world).Get<CoinsManagerEvents>().MoneyChangedEvent;
}

}  // namespace Talgrove
