/*
 * Settles the reward of a finished battle when it is claimed. The plain claim and Double both end
 * in ClaimCoins, which scales the amounts, pays the two wallets, starts the coin flights and hides
 * both claim buttons.
 */
#include "game/meta/VictoryDefeatScreen.h"

#include "game/meta/ClaimCoins.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/HardCurrencyManager.h"
#include "game/meta/TemporaryCoinsCounter.h"
#include "game/services/CustomAnalytics.h"

namespace Talgrove {

void VictoryDefeatScreen::Start() {
    if (auto* button = claimButton.get()) {
        // The listener holds a Ref and resolves it on each click, so a click does nothing once the
        // Ref is empty.
        engine::Ref<VictoryDefeatScreen> self(this);
        button->onClick.AddListener([self] {
            if (VictoryDefeatScreen* screen = self.get()) screen->ClaimCoins(1);
        });
    }
    // Raises the count to the minimum as soon as the screen is up.
    if (auto* counter = world().FindObjectOfType<TemporaryCoinsCounter>()) counter->GetCount();
}

void VictoryDefeatScreen::Double() {
    if (auto* analytics = Ads::CustomAnalytics::Analytics(world())) analytics->CoinsX2();
    ClaimCoins(2);
}

void VictoryDefeatScreen::ClaimCoins(std::uint32_t multiplier) {
    auto* counter = world().FindObjectOfType<TemporaryCoinsCounter>();
    if (counter) counter->Multiply(multiplier);
    // With the default amounts a doubled win pays 2 * 50 = 100 and a doubled loss 2 * 10 = 20. The
    // soft amount takes no factor here, because it is read from the counter after Multiply.
    std::uint32_t hard = multiplier * (isWin ? _amountHCPerWin : _amountHCPerLose);
    std::uint32_t soft = counter ? counter->GetCount() : 0;
    if (auto* wallet = CoinsManager::Instance(world())) wallet->SafeAddCurrency(soft);
    if (auto* wallet = HardCurrencyManager::Instance(world())) wallet->SafeAddCurrency(hard);
    if (auto* label = hcTextMesh.get()) label->gameObject().SetActive(false);
    engine::Ref<engine::RectTransform> from(dynamic_cast<engine::RectTransform*>(&transform()));
    if (auto* claimer = world().FindObjectOfType<Talgrove::ClaimCoins>()) {
        claimer->SpawnCoins(CoinsInfo(soft, from, false));
        claimer->SpawnCoins(CoinsInfo(hard, from, true));
    }
    // Hiding both buttons keeps either claim from being pressed again after the payout.
    if (auto* button = claimButton.get()) button->gameObject().SetActive(false);
    if (auto* button = claimX2Button.get()) button->gameObject().SetActive(false);
}

}  // namespace Talgrove
