#pragma once
#include <cstdint>
#include <memory>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/SavableValue.h"

namespace Talgrove {

// The hard-currency wallet. Its store runs ahead of the balance by what has
// been credited but not landed yet; landings only move the balance.
class HardCurrencyManager : public engine::Behaviour {
public:
    static engine::Event<std::uint32_t>& HardCurrencyChangeEvent(engine::World& world);
    static HardCurrencyManager* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<HardCurrencyManager>();
    }

    engine::Ref<engine::Text> currencyText;

    bool IsEnoughCurrency(std::uint32_t amount) const { return _currency >= amount; }
    void AddCurrency(std::uint32_t amount);
    void SafeAddCurrency(std::uint32_t amount);
    void SpendCurrency(std::uint32_t amount);

    std::uint32_t Currency() const { return _currency; }
    std::uint32_t Stored() const { return _currencySave->Value(); }

protected:
    void Awake() override;
    void Start() override;

private:
    void UpdateText();
    void InvokeAction();

    std::uint32_t _currency = 0;
    std::unique_ptr<HCTalgroveCore::SavableValue<std::uint32_t>> _currencySave;
};

}  // namespace Talgrove
