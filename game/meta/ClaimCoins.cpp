/*
 * SpawnCoins starts one coroutine per batch, which divides the amount and launches a coin every
 * 0.05 seconds with its share to carry. The batches meet in _coinsCount, which rises by a whole
 * batch at its start and falls by one for each landing heard through UICoin's event. That
 * subscription lasts from OnEnable to OnDisable.
 */
#include "game/meta/ClaimCoins.h"

#include <algorithm>

#include "engine/Random.h"
#include "game/foundation/GameContext.h"
#include "game/meta/TemporaryCoinsCounter.h"

namespace Talgrove {

void ClaimCoins::OnEnable() {
    _uICoinOnOnAnyCoinCollected =
        UICoin::OnAnyCoinCollected(world()).Connect(this, &ClaimCoins::UICoinOnOnAnyCoinCollected);
}

void ClaimCoins::OnDisable() {
    _uICoinOnOnAnyCoinCollected.Disconnect();
}

void ClaimCoins::SpawnCoins(const CoinsInfo& coinsInfo) {
    StartCoroutine(AnimateCoins(coinsInfo, Coins{}));
}

bool ClaimCoins::CalculateAmount(std::uint32_t amount, Coins& coins) {
    if (amount == 0) return false;
    // There are never more coins than units, so each carries at least 1, and the inner max keeps
    // the divisor above zero. With a limit of 10, an amount of 37 gives ten coins of 3 and a
    // remainder of 7; an amount of 4 gives four coins of 1.
    std::uint32_t n = std::min(amount, std::max<std::uint32_t>(coinsSpawnAmountMax, 1));
    std::uint32_t per = amount / n;
    std::uint32_t rest = amount - per * n;
    // The whole batch is counted before its first coin exists. Counted one by one, an early
    // landing could bring the count to zero while coins were still to be launched.
    _coinsCount += static_cast<std::int32_t>(n);
    coins.CoinsToSpawn = static_cast<std::int32_t>(n);
    coins.ValuePerCoin = per;
    coins.Remainder = rest;
    return true;
}

// Parameters are taken by value: they live in the sequence's frame.
engine::Routine ClaimCoins::AnimateCoins(CoinsInfo coinsInfo, Coins coins) {
    if (!CalculateAmount(coinsInfo.Amount, coins)) co_return;
    const bool hard = coinsInfo.IsHardValue;
    const engine::Template<UICoin>& coinTemplate = hard ? hardValueTemplate : coinsTemplate;
    const engine::Ref<engine::RectTransform>& destinationRect =
        hard ? hardValueDestination : coinsDestination;
    // The start is read again for every coin; a start that has gone keeps
    // its last place.
    glm::vec3 start = coinsInfo.Position ? coinsInfo.Position->position() : transform().position();
    // Read once, so the whole batch aims at one point; without a destination the coins come back
    // to the start.
    const glm::vec3 destination = destinationRect ? destinationRect->position() : start;
    for (std::int32_t i = 0; i < coins.CoinsToSpawn; ++i) {
        if (auto* rect = coinsInfo.Position.get()) start = rect->position();
        UICoin& coin =
            world().Instantiate(coinTemplate, start, glm::quat(1, 0, 0, 0), &transform());
        glm::vec2 u = engine::Random::InsideUnitCircle();
        coin.AddDestination(
            {start.x + u.x * coinsCircleRadius, start.y + u.y * coinsCircleRadius, 0});
        coin.AddDestination(destination);
        std::uint32_t carry = coins.ValuePerCoin;
        if (i + 1 == coins.CoinsToSpawn) carry += coins.Remainder;
        coin.SetupValue(carry);
        coin.ShouldAnimate = true;
        // Soft coins drain the temporary counter as they leave; hard currency does not touch it.
        if (!hard)
            if (auto* counter = world().FindObjectOfType<TemporaryCoinsCounter>())
                counter->RemoveCurrency(carry);
        co_await engine::WaitForSeconds(0.05);
    }
}

void ClaimCoins::UICoinOnOnAnyCoinCollected() {
    std::int32_t before = _coinsCount--;
    if (before == 1) OnAllCoinsClaimed(world()).Invoke();
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// ClaimCoins's events, one set per world.
struct ClaimCoinsEvents {
    engine::Event<> OnAllCoinsClaimed;
};
}  // namespace

engine::Event<>& ClaimCoins::OnAllCoinsClaimed(engine::World& world) {
    return GameContext::Of(world).Get<ClaimCoinsEvents>().OnAllCoinsClaimed;
}

}  // namespace Talgrove
