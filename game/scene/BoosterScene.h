#pragma once
#include <filesystem>

#include "engine/World.h"
#include "game/battle/BoosterTemplates.h"

namespace Talgrove {

class BoosterController;

// The boosters' designer data, from boosters.json.
struct BoosterContent {
    float buttonSize = 170;
    float hideTime = 0.3f;
    // Offsets from the right middle of the battle screen, in screen pixels.
    glm::vec2 otherSpawnPoint{-130, 420};
    glm::vec2 currencySpawnPoint{-130, 220};
    float boosterTimer = 5;
    bool frozeRewardedAd = false;
    MeteorLook meteor;
    bool meteorRewardedAd = false;
    float multiplier = 10;
    bool currencyRewardedAd = false;
};

// Reads <contentDir>/boosters.json; a bad file throws ContentError.
BoosterContent LoadBoosterContent(const std::filesystem::path& contentDir);

// The booster controller with its two spawn points on the battle screen and
// the three button templates (unreleased, like the rest of the scene).
BoosterController& BuildBoosters(engine::World& world, const BoosterContent& content,
                                 engine::Transform& mainGame);

}  // namespace Talgrove
