#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/data/Content.h"
#include "game/data/CostSO.h"
#include "game/data/UnitSpawnCostSO.h"

namespace Talgrove {

struct TrenchLayout {
    glm::vec2 start{0};
    glm::vec2 end{0};
    int capacity = 2;
};

// Where everything of the battle stands and the stats of the battle
// structures, from battlefield.json.
// What the battle and its result say, with "{name}" places the code fills.
struct BattleTexts {
    std::string wave = "Wave {wave}/{waves}";
    std::string enemies = "Enemies defeated: {count}";
    std::string time = "Time: {time}";
    std::string base = "Base health left: {percent}%";
    // The defeat's next step: the cheapest affordable one, else the booster.
    std::string hintUnlock = "Next: unlock the {name} for {cost} coins";
    std::string hintHealth = "Next: upgrade the {name} for {cost} coins";
    std::string hintStructure = "Next: upgrade {name} for {cost} coins";
    std::string hintBooster = "Two defeats in a row start the next battle with a currency booster";
};

// The pictures that follow the army's epoch: "{epoch}" is the epoch's
// sprite name (cave, greek, ..., future).
struct EpochLooks {
    std::string base = "base_{epoch}";
    std::string enemyBase = "base_enemy_{epoch}";
    std::string fence = "fence_{epoch}";
    std::string fenceBroken = "fence_{epoch}_broken";
    std::string tower = "tower_{epoch}";
};

struct BattlefieldContent {
    float cameraSize = 15;
    glm::vec2 cameraPosition{0};
    std::vector<glm::vec2> clouds;  // drawn in the sky the camera shows
    glm::vec2 basePosition{0};
    glm::vec2 baseCollider{2, 2};
    std::array<float, 8> baseHealthPoints{};  // by epoch
    std::string baseSprite = "base";
    std::string ruinSprite = "base_ruin";
    glm::vec2 spawnPoint{0};
    glm::vec2 wayPoint{0};
    std::vector<glm::vec2> approachPoints;
    std::vector<TrenchLayout> trenches;  // the first, then the fallback
    glm::vec2 enemySpawnStart{0};
    glm::vec2 enemySpawnEnd{0};
    int enemySpawnPositions = 2;
    glm::vec2 fencePosition{0};
    std::shared_ptr<const FloatListValuesSO> fenceHp;
    float fenceHitClipSeconds = 0.2f;  // the gate's shake when a unit strikes it
    std::vector<glm::vec2> towerPositions;
    float towerRange = 6;
    std::string towerProjectile;
    std::shared_ptr<const FloatListValuesSO> towerDamage;
    std::shared_ptr<const FloatListValuesSO> towerAttacksInSec;
    std::shared_ptr<const FloatListValuesSO> income;
    float unitButtonCooldown = 1;
    std::shared_ptr<const UnitSpawnCostSO> spawnCosts;
    BattleTexts texts;
    // The base health left (a share of the start) a victory needs for one,
    // two and three stars.
    std::array<float, 3> starShares{0, 0.5f, 0.8f};
    EpochLooks looks;
    float baseAlarmSeconds = 1.5f;
    float bossBannerSeconds = 2;
};

// Reads and checks battlefield.json: at least two enemy spawn points, two
// trenches, base hit points and a price for every buyable unit in every epoch.
BattlefieldContent LoadBattlefield(const std::filesystem::path& contentDir);
BattlefieldContent ReadBattlefield(const ContentReader& reader);

}  // namespace Talgrove
