#pragma once
#include <cstdint>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/meta/CoinsInfo.h"
#include "game/meta/UICoin.h"

namespace Talgrove {

// Plays the reward flight: splits an amount into batches of coin icons that
// burst out around the start and fly to the wallet icon. When the last coin
// in flight, over all batches, has landed it raises OnAllCoinsClaimed.
class ClaimCoins : public engine::Behaviour {
public:
    static engine::Event<>& OnAllCoinsClaimed(engine::World& world);

    // Designer data.
    engine::Ref<engine::RectTransform> coinsDestination;
    engine::Ref<engine::RectTransform> hardValueDestination;
    engine::Template<UICoin> coinsTemplate;
    engine::Template<UICoin> hardValueTemplate;
    std::uint32_t coinsSpawnAmountMax = 10;  // at least 1
    float coinsCircleRadius = 100;

    // Starts the flight of one batch; called right after the matching
    // SafeAddCurrency. The first coin exists when it returns.
    void SpawnCoins(const CoinsInfo& coinsInfo);

    // Coins launched and not landed yet, over all batches.
    std::int32_t CoinsCount() const { return _coinsCount; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CalculateAmount(std::uint32_t amount, Coins& coins);
    engine::Routine AnimateCoins(CoinsInfo coinsInfo, Coins coins);
    void UICoinOnOnAnyCoinCollected();

    std::int32_t _coinsCount = 0;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _uICoinOnOnAnyCoinCollected;
};

}  // namespace Talgrove
