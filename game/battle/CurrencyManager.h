#pragma once
#include <cstdint>
#include <memory>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/battle/IStructure.h"
#include "game/data/CostSO.h"
#include "game/foundation/GameContext.h"

namespace Talgrove::Managers {

// The in-battle currency the player buys units with. Not saved: each battle
// starts at 0. While the game runs it earns one unit every 1 / CurrencyInSec
// seconds, the rate following the income building's level.
class CurrencyManager : public engine::Behaviour, public IStructure {
public:
    static CurrencyManager* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<CurrencyManager>();
    }
    static engine::Event<std::uint32_t>& MoneyChangedEvent(engine::World& world);

    StructureUpgrade structure = StructureUpgrade::Income;
    engine::Ref<engine::Image> fillImage;
    engine::Ref<engine::Text> currencyText;
    std::shared_ptr<const FloatListValuesSO> currencyIncomeValuesSO;

    float CurrencyInSec() const { return _currencyInSec; }
    std::uint32_t Currency() const { return _currency; }

    void AddCurrency(std::uint32_t amount);
    // Takes what there is when the balance is short.
    void SpendCurrency(std::uint32_t amount);
    bool IsEnoughCurrency(std::uint32_t amount) const { return _currency >= amount; }

    void StructureUpgradeOnOnStructureUpgraded(int level, StructureUpgrade structure) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void Changed();

    float _currencyInSec = 0;
    float _timer = 0;
    std::uint32_t _currency = 0;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _structureUpgradeOnOnStructureUpgraded;
};

}  // namespace Talgrove::Managers
