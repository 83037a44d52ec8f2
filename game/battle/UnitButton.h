#pragma once
#include <cstdint>
#include <memory>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"

namespace Talgrove {
struct UnitSpawnCostSO;
class ButtonCooldown;
namespace Spawners {
class UnitSpawner;
}
}  // namespace Talgrove

namespace Talgrove::Core {

// One buy button of the battle screen: usable while the battle currency
// covers the price and no cooldown runs.
class UnitButton : public engine::Behaviour {
public:
    UnitType unitType = UnitType::Unit1;
    std::uint32_t cost = 0;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> costTextMesh;
    engine::Ref<engine::GameObject> nonInteractable;
    engine::Ref<engine::Button> button;
    // The outline of a button that can be bought now; the price turns red
    // when the currency falls short.
    engine::Ref<engine::GameObject> readyGlow;
    engine::Color priceColor = engine::Color::White();
    engine::Color missingColor = engine::Color::Hex(0xff5a4e);
    // Built beside it; none leaves the button without a cooldown.
    engine::Ref<ButtonCooldown> cooldown;
    // The player's base; a click while it is gone or switched off spawns nothing.
    engine::Ref<Spawners::UnitSpawner> playerUnitSpawner;
    // The unit's name in the current epoch.
    engine::Ref<engine::Text> nameText;

    void Setup(const UnitSpawnCostSO& costSO);
    void CheckForAvailable();

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void CurrencyManagerOnMoneyChanged(std::uint32_t balance);
    void Click();
    void Refused();
    void SetUsable(bool usable);
    // Ready, cooling down (the sweep alone) or unaffordable (greyed, red price).
    void ShowState();

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _currencyManagerOnMoneyChanged;
};

}  // namespace Talgrove::Core

namespace Talgrove::Units {

// Shows the buy buttons of unlocked unit types and prepares them.
class UnitButtonsController : public engine::Behaviour {
public:
    engine::Ref<Core::UnitButton> unit1Button;
    engine::Ref<Core::UnitButton> unit2Button;
    engine::Ref<Core::UnitButton> unit3Button;
    std::shared_ptr<const UnitSpawnCostSO> unitSpawnCostSO;

    void LockObjectOnOnUnitUnlock(UnitType type, bool isUnlocked);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _lockObjectOnOnUnitUnlock;
};

}  // namespace Talgrove::Units
