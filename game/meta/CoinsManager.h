#pragma once
#include <cstdint>
#include <memory>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/SavableValue.h"
#include "game/meta/UpgradeMenu.h"

namespace Talgrove {

// The soft-coin wallet. The store holds the balance plus the coins still in
// flight to the display, so a game stopped mid-flight keeps them.
class CoinsManager : public engine::Behaviour {
public:
    static engine::Event<std::uint32_t>& MoneyChangedEvent(engine::World& world);
    static CoinsManager* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<CoinsManager>();
    }

    engine::Ref<engine::Text> currencyText;
    engine::Ref<UpgradeMenu> upgradeMenu;

    bool IsEnoughCurrency(std::uint32_t amount) const { return _currency >= amount; }
    // Called by each landing coin.
    void AddCurrency(std::uint32_t amount);
    // Announces a credit that a coin flight of the same amount delivers.
    void SafeAddCurrency(std::uint32_t amount);
    // Never refuses: a spend past the balance empties it.
    void SpendCurrency(std::uint32_t amount);
    // A credit that is not flown (debug key, development panel).
    void AddDirect(std::uint32_t amount);

    std::uint32_t Currency() const { return _currency; }
    std::uint32_t InFlight() const { return _inFlight; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void UpdateText();
    void InvokeAction();

    std::uint32_t _currency = 0;
    std::uint32_t _inFlight = 0;
    std::unique_ptr<HCTalgroveCore::SavableValue<std::uint32_t>> _currencySave;
};

// Sum that stops at the top of the range instead of wrapping.
inline std::uint32_t SaturatingAdd(std::uint32_t a, std::uint32_t b) {
    std::uint32_t sum = a + b;
    return sum < a ? UINT32_MAX : sum;
}

}  // namespace Talgrove
