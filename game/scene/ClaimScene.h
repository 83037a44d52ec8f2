#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/World.h"
#include "game/foundation/UIElement.h"
#include "game/scene/UiBuilder.h"

namespace Talgrove {

// The reward claim's designer data, from rewards.json.
struct ClaimContent {
    // Hard currency of a won and a lost battle, and the labels that show it.
    std::uint32_t hardPerWin = 50;
    std::uint32_t hardPerLose = 10;
    std::string winLabel = "+50";
    std::string loseLabel = "+10";
    // The coin flight.
    std::uint32_t coinsSpawnAmountMax = 10;
    float scatterRadius = 140;
    float coinSpeed = 900;
    float coinSize = 64;
};

// Reads <contentDir>/rewards.json; a bad file throws ContentError.
ClaimContent LoadClaimContent(const std::filesystem::path& contentDir);

// What the claim is built into: the main canvas, the two result screens,
// and the wallet icons the coins fly to (MetaSceneParts has the game's).
struct ClaimScreens {
    engine::Transform& canvas;
    HCTalgroveCore::UIElement& victoryScreen;
    HCTalgroveCore::UIElement& defeatScreen;
    engine::RectTransform& coinsWalletIcon;
    engine::RectTransform& hardCurrencyWalletIcon;
    std::shared_ptr<const SceneKit::UiScreen> ui;  // content/ui/claim.json, not null
};

// Reads and checks content/ui/claim.json.
std::shared_ptr<const SceneKit::UiScreen> LoadClaimUi(const std::filesystem::path& contentDir);

// Builds the coin flight layer (ClaimCoins, flying to the wallet icons), the
// claim controls of both result screens ("claimButton", "claimX2Button" on
// victory; "claimButtonDefeat", "claimX2ButtonDefeat" on defeat; the x2
// controls go through a rewarded ad, placement CoinsX2), the hard-currency
// labels, and the interstitial asked for after a defeat. Call it after the
// wallets and the battlefield, so the coins fly above them.
void BuildClaim(engine::World& world, const ClaimContent& content, const ClaimScreens& screens);

}  // namespace Talgrove
