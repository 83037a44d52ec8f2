#pragma once
#include <cstdint>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"

namespace Talgrove::Units {
class Unit;
}

namespace Talgrove {

// Adds up the coins of the enemies killed in a battle; the claim pays it out.
class TemporaryCoinsCounter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> loseScreenCoinsTextMesh;
    engine::Ref<engine::Text> winScreenCoinsTextMesh;
    // The boxes the amounts sit in, hidden with them: nothing stays on
    // screen without its content.
    engine::Ref<engine::GameObject> winScreenCoinsBox;
    engine::Ref<engine::GameObject> loseScreenCoinsBox;
    engine::Ref<engine::Text> coinsCollectedTextMesh;

    void AnyUnitDead(Units::Unit* unit);
    void RemoveCurrency(std::uint32_t amount);
    void Multiply(std::uint32_t multiplier);
    std::uint32_t GetCount();
    std::uint32_t Count() const { return _count; }
    // What a plain claim pays now: the count, raised to the minimum.
    std::uint32_t ClaimAmount() const { return _count < _minValue ? _minValue : _count; }
    void UpdateText(Managers::GameState state);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void AddCurrency(std::uint32_t amount);
    void ShowEndAmount();

    std::uint32_t _count = 0;
    const std::uint32_t _minValue = 4;
    // The count before the end amount's minimum and bonus, and the result
    // it was worked out for (None during the battle). The kill that ends a
    // battle reaches this counter after the result, so a kill after the end
    // works the amount out again, until the claim starts spending it.
    std::uint32_t _countAtEnd = 0;
    Managers::GameState _result = Managers::GameState::None;
    bool _claimStarted = false;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _anyUnitDead;
    engine::Connection _updateText;
};

}  // namespace Talgrove
