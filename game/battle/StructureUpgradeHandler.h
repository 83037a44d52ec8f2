#pragma once
#include <cstdint>
#include <memory>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/CostSO.h"
#include "game/data/Enums.h"
#include "game/foundation/SavableValue.h"

namespace Talgrove {

// Buys and levels one structure kind between battles. Its events (one pair
// per world) carry a kind's unlock and level: raised for every kind at each
// scene start (the unlock first, for unlocked kinds only) and again on every
// purchase.
class StructureUpgradeHandler : public engine::Behaviour {
public:
    static engine::Event<int, StructureUpgrade>& OnStructureUpgraded(engine::World& world);
    static engine::Event<StructureUpgrade>& OnStructureUnlocked(engine::World& world);

    StructureUpgrade structureType = StructureUpgrade::Income;
    std::shared_ptr<const CostSO> upgradeCostSO;
    engine::Ref<engine::Button> upgradeButton;
    engine::Ref<engine::Text> costTextMesh;
    engine::Ref<engine::Text> levelTextMesh;
    engine::Ref<engine::GameObject> lockObject;
    engine::Ref<engine::GameObject> maxLevelGO;
    bool isUnlockedByDefault = false;

    void Upgrade();
    std::uint32_t GetCost() const;
    void CheckForAvailable();
    void UpdateText();
    void AssignButton();
    void MoneyChangedEvent(std::uint32_t balance);

    bool IsUnlocked() const { return _isStructureUnlocked->Value(); }
    int Level() const { return _level->Value(); }
    bool IsMaxLevel() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    std::unique_ptr<HCTalgroveCore::SavableValue<bool>> _isStructureUnlocked;
    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _level;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _moneyChangedEvent;
};

}  // namespace Talgrove
