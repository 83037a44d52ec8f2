#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/Curve.h"
#include "game/data/Enums.h"

namespace Talgrove {

// A short-lived picture: a hit spark, a muzzle flash, blood.
struct EffectData {
    std::string name;
    std::string sprite;
    float lifetime = 0.3f;
    float scale = 1;
};

struct ProjectileData {
    std::string name;
    std::string sprite;
    std::string enemySprite;  // empty: the same as the player's
    float speed = 10;
    bool isBallistic = false;
    Curve mXCurve;
    std::string hitEffect;  // an effect name, or empty
};

// One unit type in one epoch; both sides share it.
struct UnitStats {
    Talgrove::Epoch epoch = Talgrove::Epoch::Cave;
    UnitType type = UnitType::Unit1;
    float healthPoints = 1;
    float movementSpeed = 1;
    std::uint32_t coinsPerKill = 0;
    float attackRange = 1;
    float attackDamage = 0;
    float attacksInSec = 1;
    bool isSplashDamage = false;
    float splashDamage = 0;
    float splashArea = 0;
    std::string projectile;      // empty: melee
    std::string shootParticle;   // an effect name, or empty
    float attackLength = 0.5f;   // seconds of the attack animation
    float attackHitTime = 0.3f;  // its hit moment
    float size = 1;              // body height in world units

    // The circle that searches and contacts find, as shares of `size`: its
    // radius and the height of its centre above the unit's feet. Searches
    // are measured from the feet, so two units of one range do not see each
    // other at quite the same moment.
    static constexpr float kHitRadius = 0.35f;
    static constexpr float kHitHeight = 0.5f;
};

// Units that fight in their own way.
enum class SpecialKind : std::int32_t { CorvaleTank, TrojanHorse };
template <>
struct EnumNames<SpecialKind> {
    static constexpr std::array<std::string_view, 2> names{"CorvaleTank", "TrojanHorse"};
};

// An enemy of its own kind in place of one unit type of an epoch (the
// player keeps the ordinary one). Its stats are the type's, changed by the
// entry; its death lets out `count` ordinary enemies of `releasedType`.
struct SpecialUnitData {
    SpecialKind kind = SpecialKind::TrojanHorse;
    UnitStats stats;
    UnitType releasedType = UnitType::Unit1;
    int count = 0;
    // The tank's ring.
    int cannons = 0;
    float upwardScale = 1;
    float downwardScale = 1;
};

// Everything units.json holds.
struct UnitsContent {
    std::vector<EffectData> effects;
    std::vector<ProjectileData> projectiles;
    std::string blood;         // effect shown where a unit dies, or empty
    float idleSeconds = 1;     // one loop of every unit's idle clip
    float walkSeconds = 0.6f;  // one loop of every unit's walk clip
    // How much larger a unit is drawn than it stands in the rules: its body,
    // ice and bar only, never its collider, reach or muzzle.
    float drawScale = 1;
    std::vector<UnitStats> units;
    std::vector<SpecialUnitData> specials;

    const EffectData* FindEffect(const std::string& name) const;
    const ProjectileData* FindProjectile(const std::string& name) const;
    const UnitStats* Find(Epoch epoch, UnitType type) const;
    const SpecialUnitData* FindSpecial(Epoch epoch, UnitType type) const;
};

// Reads and checks units.json: every epoch needs every unit type, numbers
// must be in range and names must refer to defined effects and projectiles.
UnitsContent LoadUnits(const std::filesystem::path& contentDir);
UnitsContent ReadUnits(const std::filesystem::path& file, const nlohmann::json& document);

}  // namespace Talgrove
