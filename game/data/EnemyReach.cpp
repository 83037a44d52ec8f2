#include "game/data/EnemyReach.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/Content.h"

namespace Talgrove {

namespace {

constexpr UnitType kBuyable[] = {UnitType::Unit1, UnitType::Unit2, UnitType::Unit3};

std::string Shown(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Evenly spaced points from start to end, both included, as the trenches
// and the enemy spawn line lay them out.
std::vector<glm::vec2> Line(glm::vec2 start, glm::vec2 end, int count) {
    float length = glm::distance(start, end);
    glm::vec2 direction = length > 1e-5f ? (end - start) / length : glm::vec2(0);
    float spacing = count > 1 ? length / static_cast<float>(count - 1) : 0.f;
    std::vector<glm::vec2> points;
    for (int i = 0; i < count; ++i)
        points.push_back(start + direction * (spacing * static_cast<float>(i)));
    return points;
}

// The approach point an enemy spawned at `from` walks to: the first of the
// nearest along x.
glm::vec2 ApproachPoint(const BattlefieldContent& field, glm::vec2 from) {
    glm::vec2 best = field.approachPoints.front();
    for (glm::vec2 point : field.approachPoints)
        if (std::abs(point.x - from.x) < std::abs(best.x - from.x)) best = point;
    return best;
}

// Where a walk from a to b first brings a circle around `centre` of radius
// `reach` to touch the walker's feet; none when it never does.
std::optional<glm::vec2> FirstTouch(glm::vec2 a, glm::vec2 b, glm::vec2 centre, float reach) {
    glm::vec2 step = b - a;
    glm::vec2 from = a - centre;
    float c = glm::dot(from, from) - reach * reach;
    if (c <= 0) return a;
    float aa = glm::dot(step, step);
    float bb = 2 * glm::dot(from, step);
    float disc = bb * bb - 4 * aa * c;
    if (aa <= 0 || disc < 0) return std::nullopt;
    float t = (-bb - std::sqrt(disc)) / (2 * aa);
    if (t < 0 || t > 1) return std::nullopt;
    return a + step * t;
}

// An enemy's way: its spawn point, its approach point, the base.
struct Walk {
    std::vector<glm::vec2> points;
};

// The enemy's hit circle when its feet stand at `feet`.
glm::vec2 HitCentre(const UnitStats& stats, glm::vec2 feet) {
    return feet + glm::vec2(0, UnitStats::kHitHeight * stats.size);
}

float HitRadius(const UnitStats& stats) {
    return UnitStats::kHitRadius * stats.size;
}

struct Standing {
    glm::vec2 feet{0};
    glm::vec2 target{0};
};

// The first place, over every walk and every trench position a player
// unit may hold, where the enemy stops out of reach of everything the
// player has.
std::optional<Standing> OutOfReach(const UnitStats& enemy,
                                   const std::vector<const UnitStats*>& players,
                                   const std::vector<glm::vec2>& positions,
                                   const std::vector<Walk>& walks,
                                   const BattlefieldContent& field) {
    auto reached = [&](glm::vec2 feet) {
        glm::vec2 centre = HitCentre(enemy, feet);
        float radius = HitRadius(enemy);
        for (glm::vec2 position : positions)
            for (const UnitStats* player : players)
                if (glm::distance(position, centre) <= player->attackRange + radius) return true;
        for (glm::vec2 tower : field.towerPositions)
            if (glm::distance(tower, centre) <= field.towerRange + radius) return true;
        return false;
    };
    for (const Walk& walk : walks)
        for (glm::vec2 position : positions)
            for (const UnitStats* player : players) {
                glm::vec2 body = HitCentre(*player, position);
                float reach = enemy.attackRange + HitRadius(*player);
                for (std::size_t leg = 0; leg + 1 < walk.points.size(); ++leg) {
                    std::optional<glm::vec2> stop =
                        FirstTouch(walk.points[leg], walk.points[leg + 1], body, reach);
                    if (!stop) continue;
                    if (!reached(*stop)) return Standing{*stop, position};
                    break;
                }
            }
    return std::nullopt;
}

std::string Point(glm::vec2 point) {
    std::ostringstream text;
    text.precision(2);
    text << std::fixed << "(" << point.x << ", " << point.y << ")";
    return text.str();
}

}  // namespace

void CheckEnemiesInReach(const UnitsContent& units, const BattlefieldContent& field,
                         const std::filesystem::path& unitsFile) {
    std::vector<glm::vec2> positions;
    for (const TrenchLayout& trench : field.trenches)
        for (glm::vec2 point : Line(trench.start, trench.end, trench.capacity))
            positions.push_back(point);
    std::vector<Walk> walks;
    for (glm::vec2 spawn :
         Line(field.enemySpawnStart, field.enemySpawnEnd, field.enemySpawnPositions))
        walks.push_back({{spawn, ApproachPoint(field, spawn), field.basePosition}});

    // Epochs in file order, for the entry's path.
    std::vector<Epoch> epochs;
    for (const UnitStats& stats : units.units)
        if (epochs.empty() || epochs.back() != stats.epoch) epochs.push_back(stats.epoch);

    std::string towers = field.towerPositions.empty()
                             ? " (and there are no towers)"
                             : " and of the towers (attackRange " + Shown(field.towerRange) + ")";
    for (std::size_t index = 0; index < epochs.size(); ++index) {
        Epoch epoch = epochs[index];
        std::string epochName(ToString(epoch));
        std::vector<const UnitStats*> players;
        std::string playerRanges;
        for (UnitType type : kBuyable)
            if (const UnitStats* stats = units.Find(epoch, type)) {
                players.push_back(stats);
                playerRanges += std::string(playerRanges.empty() ? "" : ", ") +
                                std::string(ToString(type)) + " " + Shown(stats->attackRange);
            }
        for (UnitType type : AllValues<UnitType>()) {
            const SpecialUnitData* special = units.FindSpecial(epoch, type);
            const UnitStats* enemy = special ? &special->stats : units.Find(epoch, type);
            // Melee enemies walk up to their target.
            if (!enemy || enemy->projectile.empty()) continue;
            std::optional<Standing> standing = OutOfReach(*enemy, players, positions, walks, field);
            if (!standing) continue;
            std::string typeName(ToString(type));
            std::string where = "epochs[" + std::to_string(index) + "]." +
                                (special ? "special." : "units.") + typeName;
            std::string kind = special ? std::string(ToString(special->kind)) + ", " : "";
            throw ContentError(unitsFile.string() + ": " + where + ": the " + epochName + " " +
                               typeName + " enemy (" + kind + "attackRange " +
                               Shown(enemy->attackRange) + ") can stop at " +
                               Point(standing->feet) + ", shooting at a unit in the trench at " +
                               Point(standing->target) + ", out of reach of every " + epochName +
                               " player unit (attackRange " + playerRanges + ")" + towers);
        }
    }
}

}  // namespace Talgrove
