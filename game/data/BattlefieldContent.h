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
};

// Reads and checks battlefield.json: at least two enemy spawn points, two
// trenches, base hit points and a price for every buyable unit in every epoch.
BattlefieldContent LoadBattlefield(const std::filesystem::path& contentDir);
BattlefieldContent ReadBattlefield(const ContentReader& reader);

}  // namespace Talgrove
