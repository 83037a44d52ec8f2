#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "GameTestWorld.h"
#include "engine/Physics2D.h"
#include "game/battle/CurrencyManager.h"
#include "game/battle/DamageFlash.h"
#include "game/battle/Damageable.h"
#include "game/battle/FrozeBooster.h"
#include "game/battle/HPBar.h"
#include "game/battle/Projectile.h"
#include "game/battle/StructureUpgradeHandler.h"
#include "game/battle/Trench.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitTemplates.h"
#include "game/data/UnitsContent.h"
#include "game/flow/GameManager.h"
#include "game/meta/EpochController.h"

namespace battle_testing {

using Talgrove::Damageable;
using Talgrove::Epoch;
using Talgrove::FrozeBooster;
using Talgrove::Projectile;
using Talgrove::Trench;
using Talgrove::UnitStats;
using Talgrove::UnitType;
using Talgrove::Managers::GameManager;
using Talgrove::Managers::GameState;
using Talgrove::Units::Unit;

// Something attackable that only records what reaches it.
class Dummy : public Damageable {
public:
    bool enemy = true;
    std::vector<float> hits;
    bool IsEnemy() const override { return enemy; }
    void TakeDamage(float damage) override { hits.push_back(damage); }
    float Total() const {
        float sum = 0;
        for (float hit : hits) sum += hit;
        return sum;
    }
};

// What a test unit is made of; the defaults are a melee player unit that
// attacks once a second and strikes 0.1 s into its swing.
struct UnitRecipe {
    bool enemy = false;
    glm::vec3 at{0};
    float hp = 100;
    float damage = 10;
    float range = 3;
    float rate = 1;
    float speed = 2;
    bool ranged = false;
    bool ballistic = false;
    float splashDamage = 0;  // > 0: splash
    float splashArea = 0;
    float hitTime = 0.1f;
    float attackLength = 0.2f;
};

// A world with units built by the game's own templates from small stats.
class BattleWorld : public testing_support::GameTestWorld {
public:
    BattleWorld() {
        Talgrove::SetUpSideContacts(world.physics());  // as the battlefield does
        content.projectiles.push_back({"direct", "projectile_arrow", "", 10, false, {}, ""});
        Talgrove::Curve flat({{0, 0}}, Talgrove::Curve::Interpolation::Linear);
        content.projectiles.push_back({"ballistic", "projectile_shell", "", 10, true, flat, ""});
    }

    static UnitStats Stats(const UnitRecipe& unit) {
        UnitStats stats;
        stats.type = unit.ranged ? UnitType::Unit1 : UnitType::UnitMelee;
        stats.healthPoints = unit.hp;
        stats.movementSpeed = unit.speed;
        stats.attackRange = unit.range;
        stats.attackDamage = unit.damage;
        stats.attacksInSec = unit.rate;
        stats.isSplashDamage = unit.splashDamage > 0;
        stats.splashDamage = unit.splashDamage;
        stats.splashArea = unit.splashArea;
        stats.projectile = unit.ranged ? (unit.ballistic ? "ballistic" : "direct") : "";
        stats.attackLength = unit.attackLength;
        stats.attackHitTime = unit.hitTime;
        return stats;
    }

    // A released unit; it starts in the next frame.
    Unit& MakeUnit(const UnitRecipe& unit) {
        auto made = Talgrove::Units::MakeUnitTemplate(content, Stats(unit), unit.enemy);
        return world.Instantiate(made, unit.at);
    }

    Dummy& MakeDummy(glm::vec3 at, bool enemy = true, float radius = 0.3f,
                     std::string tag = "Untagged") {
        auto& object = world.CreateObject("dummy");
        object.setTag(std::move(tag));
        object.transform().setPosition(at);
        auto& dummy = object.AddComponent<Dummy>();
        dummy.enemy = enemy;
        // On the layers of what it stands in for: an enemy, or the base or fence.
        auto& collider = object.AddComponent<engine::Collider2D>();
        collider.setRadius(radius);
        collider.setLayer(enemy ? Talgrove::kEnemySideLayer : Talgrove::kPlayerStructureLayer);
        world.Release(object);
        return dummy;
    }

    // A plain trigger collider with a tag (a waypoint, the base, a meteor).
    engine::GameObject& MakeTrigger(glm::vec3 at, const std::string& tag, float radius = 0.3f) {
        auto& object = world.CreateObject(tag);
        object.setTag(tag);
        object.transform().setPosition(at);
        object.AddComponent<engine::Collider2D>().setRadius(radius);
        world.Release(object);
        return object;
    }

    GameManager& MakeGameManager(GameState state) {
        auto& manager = world.CreateObject("GameManager").AddComponent<GameManager>();
        world.Release(manager.gameObject());
        manager.ChangeState(state);
        return manager;
    }

    Talgrove::UnitsContent content;
};

}  // namespace battle_testing
