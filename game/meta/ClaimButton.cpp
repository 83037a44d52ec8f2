/*
 * Start hooks the button's click to Claim, which turns the count held by TemporaryCoinsCounter
 * into a payout. The amount is announced to the wallet and then handed to ClaimCoins to fly. An
 * empty or absent counter skips both, and either way the button is switched off afterwards.
 */
#include "game/meta/ClaimButton.h"

#include "game/flow/LevelManager.h"
#include "game/meta/ClaimCoins.h"
#include "game/meta/CoinsManager.h"
#include "game/meta/TemporaryCoinsCounter.h"

namespace Talgrove {

void ClaimButton::Start() {
    auto* button = GetComponent<engine::Button>();
    if (!button) return;
    engine::Ref<ClaimButton> self(this);
    button->onClick.AddListener([self] {
        if (ClaimButton* claim = self.get()) claim->Claim();
    });
}

void ClaimButton::Claim() {
    auto* counter = world().FindObjectOfType<TemporaryCoinsCounter>();
    std::uint32_t amount = counter ? counter->GetCount() : 0;
    if (amount == 0) {
        // No coin will land to raise OnAllCoinsClaimed; the reload is asked
        // for directly (ignored outside Victory, Defeat and LevelMap).
        if (auto* levels = Managers::LevelManager::Instance(world())) levels->ReloadLevel();
    } else {
        // Comes before the flight because landing coins take their share out of the in-flight sum,
        // which must hold the amount by then.
        if (auto* wallet = CoinsManager::Instance(world())) wallet->SafeAddCurrency(amount);
        engine::Ref<engine::RectTransform> from(dynamic_cast<engine::RectTransform*>(&transform()));
        if (auto* claimer = world().FindObjectOfType<ClaimCoins>())
            claimer->SpawnCoins(CoinsInfo(amount, from, false));
    }
    if (auto* button = GetComponent<engine::Button>()) button->interactable = false;
}

}  // namespace Talgrove
