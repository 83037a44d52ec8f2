#pragma once
#include <cstdint>

#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// The claim on a result screen: pays the battle's coins and the fixed hard
// currency into the wallets, once or doubled after a rewarded ad, and starts
// both coin flights from the screen.
class VictoryDefeatScreen : public engine::Behaviour {
public:
    // Designer data.
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Button> claimX2Button;
    engine::Ref<engine::Text> hcTextMesh;
    bool isWin = false;

    // The reward of the x2 control's rewarded ad (placement CoinsX2).
    void Double();

    // The hard currency of a won and a lost battle: 50 and 10 unless the
    // scene sets the designer's values from content.
    void SetHardCurrencyAmounts(std::uint32_t perWin, std::uint32_t perLose) {
        _amountHCPerWin = perWin;
        _amountHCPerLose = perLose;
    }
    std::uint32_t AmountHCPerWin() const { return _amountHCPerWin; }
    std::uint32_t AmountHCPerLose() const { return _amountHCPerLose; }

protected:
    void Start() override;

private:
    void ClaimCoins(std::uint32_t multiplier);

    std::uint32_t _amountHCPerLose = 10;
    std::uint32_t _amountHCPerWin = 50;
};

}  // namespace Talgrove
