#pragma once
#include <cstdint>
#include <memory>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/foundation/SavableValue.h"

namespace Talgrove {

// The lock of a unit card: sells the unit and announces every lock change.
// Its price comes from the card's upgrade menu, which relocks it when the
// epoch advances.
class LockObject : public engine::Behaviour {
public:
    static engine::Event<UnitType, bool>& OnUnitUnlock(engine::World& world);

    UnitType Type = UnitType::Unit1;
    engine::Ref<engine::Button> unlockButton;
    engine::Ref<engine::Text> costTextMesh;
    bool isUnlockedByDefault = false;
    engine::Ref<engine::GameObject> lockObject;

    void SetCost(std::uint32_t cost);
    void Reset();

    bool IsUnlocked() const { return _isUnlocked->Value(); }
    std::uint32_t Cost() const { return _cost; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void UnlockUnit();
    void ButtonClick();
    void Refused();
    void CheckForAvailable();
    void MoneyChangedEvent(std::uint32_t balance);

    std::uint32_t _cost = 0;
    std::unique_ptr<HCTalgroveCore::SavableValue<bool>> _isUnlocked;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _moneyChangedEvent;
};

}  // namespace Talgrove
