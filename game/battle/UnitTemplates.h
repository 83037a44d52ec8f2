#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "game/battle/HPBar.h"
#include "game/battle/Projectile.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitsCollection.h"
#include "game/data/UnitsContent.h"

namespace Talgrove::Units {

// Adds the fighting component to a unit's root object; by default a
// Shooter for ranged stats, else a Unit.
using UnitFactory = std::function<Unit&(engine::GameObject& root, bool ranged)>;

// "unit_<type>_<side>_<epoch>", the drawings of content/sprites.
std::string UnitSpriteId(UnitType type, bool isEnemy, Epoch epoch);

engine::Template<engine::Transform> MakeEffectTemplate(const EffectData& effect);
engine::Template<Projectile> MakeProjectileTemplate(const UnitsContent& content,
                                                    const ProjectileData& projectile, bool isEnemy);

// A unit of one side: its body animator ("Attack" trigger calling
// "AttackEvent" at the hit moment, "IsMoving"), hit flash, collider, drawing
// order, character with body sprite (and hand and weapon when ranged), ice
// overlay with its own animator ("isFrozen") and HP bar.
engine::Template<Unit> MakeUnitTemplate(const UnitsContent& content, const UnitStats& stats,
                                        bool isEnemy, UnitFactory factory = {});

// A hit-point bar under parent, its frame at `at` (local): back and fill
// sprites, the fill scaled from the bar's left end. Units, the base and the
// fence all carry one.
struct HPBarParts {
    HPBar& bar;
    engine::GameObject& frame;
    engine::SpriteRenderer& back;
    engine::SpriteRenderer& fill;
};
HPBarParts MakeHPBar(engine::World& world, engine::Transform& parent, glm::vec3 at, bool isEnemy);

// Both sides of every epoch and unit type.
std::shared_ptr<const UnitsCollection> BuildUnitsCollection(const UnitsContent& content);

}  // namespace Talgrove::Units
