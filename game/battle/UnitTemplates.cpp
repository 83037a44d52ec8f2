/*
 * Turns unit, projectile and effect data into templates, closures that build a complete object in
 * a world each time they are instantiated. Names in the data are resolved while the template is
 * made, so the closures carry copies and need the content no longer. A unit template nests the
 * templates of its projectile, blood and shoot effect, and builds the hierarchy of root,
 * character, body, ice and hit-point bar. BuildUnitsCollection runs this for both sides of each
 * unit row and groups the results by epoch.
 */
#include "game/battle/UnitTemplates.h"

#include <cctype>
#include <map>

#include "engine/Animator.h"
#include "engine/Physics2D.h"
#include "engine/SpriteRenderer.h"
#include "game/battle/DamageFlash.h"
#include "game/battle/HPBar.h"
#include "game/battle/IceOverlay.h"
#include "game/battle/Shooter.h"
#include "game/battle/TankAndHorseTemplates.h"
#include "game/battle/TimedDestroy.h"
#include "game/presentation/SpriteLayersQueueController.h"

namespace Talgrove::Units {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Template;
using engine::Transform;
using engine::World;

namespace {

// Above every character (whose orders sit around 10000).
constexpr int kProjectileOrder = 15000;
// Higher than the projectiles, so a hit effect covers the shot that caused it.
constexpr int kEffectOrder = 16000;
// Hit-point bar sprites are 64 px wide at 100 px per unit.
constexpr float kBarHalfWidth = 0.32f;

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF, which a plain char can hold.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The position is local to the parent, so a child of a turned or scaled object is turned and
// scaled with it.
GameObject& Child(World& world, const std::string& name, Transform& parent,
                  glm::vec3 position = glm::vec3(0)) {
    GameObject& object = world.CreateObject(name, &parent);
    object.transform().setLocalPosition(position);
    return object;
}

SpriteRenderer& Sprite(GameObject& object, const std::string& sprite, int order = 0) {
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.sortingOrder = order;
    return renderer;
}

// Idle and Walk loop, Attack plays once and raises "AttackEvent" attackHitTime seconds in. The
// clip names in the trigger and bool tables must match those in the clip list.
std::shared_ptr<const engine::AnimatorController> BodyController(const UnitsContent& content,
                                                                 const UnitStats& stats) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->clips = {
        {"Idle", content.idleSeconds, true, {}},
        {"Walk", content.walkSeconds, true, {}},
        {"Attack", stats.attackLength, false, {{stats.attackHitTime, "AttackEvent"}}},
    };
    controller->defaultClip = "Idle";
    controller->triggers = {{"Attack", "Attack"}};
    controller->boolClips = {{"IsMoving", "Walk"}};
    return controller;
}

// One controller is made on the first call and shared by every unit's ice animator. The events sit
// at time 0, so the overlay hears of a change as soon as the clip starts.
std::shared_ptr<const engine::AnimatorController> IceController() {
    // Long loops: each announces itself once when it starts.
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>();
        made->clips = {
            {"Thawed", 3600.f, true, {{0.f, "IceOff"}}},
            {"Frozen", 3600.f, true, {{0.f, "IceOn"}}},
        };
        made->defaultClip = "Thawed";
        made->boolClips = {{"isFrozen", "Frozen"}};
        return made;
    }();
    return controller;
}

}  // namespace

// The result must match a drawing's name exactly. A player's UnitMelee gives "unit_melee_player_"
// and the epoch in lower case; types without a case of their own use their lower-cased ToString
// name.
std::string UnitSpriteId(UnitType type, bool isEnemy, Epoch epoch) {
    std::string kind;
    switch (type) {
        case UnitType::UnitMelee:
            kind = "melee";
            break;
        case UnitType::Boss:
            kind = "boss";
            break;
        default:
            kind = Lower(ToString(type));
            break;
    }
    return "unit_" + kind + (isEnemy ? "_enemy_" : "_player_") + Lower(ToString(epoch));
}

// The effect is captured by value because the closure may run long after the caller's data is
// gone. TimedDestroy gets the lifetime, so whoever spawns the effect need not remove it.
Template<Transform> MakeEffectTemplate(const EffectData& effect) {
    return Template<Transform>("Effect " + effect.name, [effect](World& world) -> Transform& {
        GameObject& object = world.CreateObject(effect.name);
        object.transform().setLocalScale(glm::vec3(effect.scale));
        Sprite(object, effect.sprite, kEffectOrder);
        object.AddComponent<TimedDestroy>().lifetime = effect.lifetime;
        return object.transform();
    });
}

Template<Projectile> MakeProjectileTemplate(const UnitsContent& content,
                                            const ProjectileData& projectile, bool isEnemy) {
    // Stays empty when the name finds no effect; the projectile is still made.
    Template<Transform> hitEffect;
    if (const EffectData* effect = content.FindEffect(projectile.hitEffect))
        hitEffect = MakeEffectTemplate(*effect);
    // An enemy shot falls back to the common sprite when the data names none for its side.
    std::string sprite =
        isEnemy && !projectile.enemySprite.empty() ? projectile.enemySprite : projectile.sprite;
    return Template<Projectile>("Projectile " + projectile.name,
                                [projectile, hitEffect, sprite](World& world) -> Projectile& {
                                    GameObject& object = world.CreateObject(projectile.name);
                                    Sprite(object, sprite, kProjectileOrder);
                                    auto& shot = object.AddComponent<Projectile>();
                                    shot.speed = projectile.speed;
                                    shot.isBallistic = projectile.isBallistic;
                                    shot.mXCurve = projectile.mXCurve;
                                    shot.hitEffect = hitEffect;
                                    return shot;
                                });
}

// Lookups that find nothing leave their template empty instead of failing. The animator controller
// is built once here and shared by all units of the template, while each unit gets objects and
// components of its own.
Template<Unit> MakeUnitTemplate(const UnitsContent& content, const UnitStats& stats, bool isEnemy,
                                UnitFactory factory) {
    Template<Projectile> projectile;
    if (const ProjectileData* shot = content.FindProjectile(stats.projectile))
        projectile = MakeProjectileTemplate(content, *shot, isEnemy);
    Template<Transform> blood;
    if (const EffectData* effect = content.FindEffect(content.blood))
        blood = MakeEffectTemplate(*effect);
    Template<Transform> shootParticle;
    if (const EffectData* effect = content.FindEffect(stats.shootParticle))
        shootParticle = MakeEffectTemplate(*effect);
    auto bodyController = BodyController(content, stats);
    std::string sprite = UnitSpriteId(stats.type, isEnemy, stats.epoch);
    std::string name = std::string(ToString(stats.epoch)) + " " +
                       std::string(ToString(stats.type)) + (isEnemy ? " enemy" : " player");

    // Copied to a local so that the closure captures this number and not the content.
    const float drawn = content.drawScale;
    return Template<Unit>(name, [=](World& world) -> Unit& {
        const float size = stats.size;
        // Decided by whether the projectile was found, not by the attack range: a unit whose
        // projectile name has no match is built as melee, without hand and weapon.
        const bool ranged = static_cast<bool>(projectile);
        GameObject& root = world.CreateObject(name);
        // The fighting component first, so lookups of it on hit objects are quick.
        Unit& unit = factory ? factory(root, ranged)
                             : (ranged ? static_cast<Unit&>(root.AddComponent<Shooter>())
                                       : root.AddComponent<Unit>());
        root.AddComponent<engine::Animator>().setController(bodyController);
        root.AddComponent<DamageFlash>();
        auto& collider = root.AddComponent<engine::Collider2D>();
        collider.setLayer(SideLayer(isEnemy));
        // The hit circle follows size but not drawScale, so drawing units larger does not make
        // them easier to hit.
        collider.setRadius(UnitStats::kHitRadius * size);
        collider.setOffset({0, UnitStats::kHitHeight * size});
        auto& layers = root.AddComponent<SpriteLayersQueueController>();

        // Everything drawn faces right; the enemy's body starts turned.
        GameObject& character = Child(world, "character", root.transform());
        if (isEnemy)
            character.transform().setLocalRotation(
                glm::angleAxis(glm::radians(180.f), glm::vec3(0, 1, 0)));
        // Scaled up from its feet, which stay where the rules put the unit.
        GameObject& body = Child(world, "body", character.transform(), {0, 0.5f * size * drawn, 0});
        body.transform().setLocalScale(glm::vec3(drawn));
        layers.body = &Sprite(body, sprite);
        if (ranged) {
            // Under character, so hand and weapon turn with the enemy. With size 2 the hand is at
            // (0.4, 1.1) and the weapon 0.6 in front of it.
            GameObject& hand =
                Child(world, "hand", character.transform(), {0.2f * size, 0.55f * size, 0});
            // Along the hand's forward axis, which is turned to the aim point.
            GameObject& weapon = Child(world, "weapon", hand.transform(), {0, 0, 0.3f * size});
            unit.hand = &hand.transform();
            unit.weapon = &weapon.transform();
        }

        // Ice and bar hang from the root, not from character, so the enemy's half turn does not
        // mirror them.
        GameObject& ice = Child(world, "ice", root.transform());
        auto& iceAnimator = ice.AddComponent<engine::Animator>();
        iceAnimator.setController(IceController());
        auto& overlay = ice.AddComponent<IceOverlay>();
        const glm::vec3 iceAt{0, 0.5f * size * drawn, 0};
        GameObject& iceBack = Child(world, "iceBack", ice.transform(), iceAt);
        GameObject& iceFront = Child(world, "iceFront", ice.transform(), iceAt);
        iceBack.transform().setLocalScale(glm::vec3(0.85f * size * drawn));
        iceFront.transform().setLocalScale(glm::vec3(0.85f * size * drawn));
        // Hidden by the overlay's first "IceOff", before anything is drawn.
        auto& back = Sprite(iceBack, "ice_back");
        auto& front = Sprite(iceFront, "ice");
        // The overlay needs both renderers before its animator first runs, or the first "IceOff"
        // would have nothing to hide.
        overlay.renderers = {&back, &front};
        layers.iceBack = &back;
        layers.iceFront = &front;

        // A little above the head: with size 2 and drawScale 1 the picture ends at 2.0 and the bar
        // is at 2.2.
        HPBarParts hpBar = MakeHPBar(world, root.transform(), {0, 1.1f * size * drawn, 0}, isEnemy);
        layers.barBG = &hpBar.back;
        layers.bar = &hpBar.fill;

        // These are the unit's own copies. Spawners scale them after instantiation without
        // touching the template or other units.
        unit.character = &character.transform();
        unit.blood = blood;
        unit.isEnemy = isEnemy;
        unit.healthPoints = stats.healthPoints;
        unit.movementSpeed = stats.movementSpeed;
        unit.coinsPerKill = stats.coinsPerKill;
        unit.shootParticle = shootParticle;
        unit.attackProjectile = projectile;
        unit.attackRange = stats.attackRange;
        unit.attackDamage = stats.attackDamage;
        unit.attacksInSec = stats.attacksInSec;
        unit.isSplashDamage = stats.isSplashDamage;
        unit.splashDamage = stats.splashDamage;
        unit.splashArea = stats.splashArea;
        unit.iceAnimator = &iceAnimator;
        return unit;
    });
}

// Epochs keep the order in which they first appear in the content, and units keep theirs within an
// epoch.
std::shared_ptr<const UnitsCollection> BuildUnitsCollection(const UnitsContent& content) {
    auto collection = std::make_shared<UnitsCollection>();
    // Holds indices, not pointers, because push_back may move the rows. The size is read before
    // the push, so the first epoch gets 0, the index its row is about to take.
    std::map<Epoch, std::size_t> rows;
    for (const UnitStats& stats : content.units) {
        auto [row, added] = rows.try_emplace(stats.epoch, collection->EpochUnits.size());
        if (added) collection->EpochUnits.push_back({stats.epoch, {}});
        // A special unit stands in for the type on the enemy side only.
        const SpecialUnitData* special = content.FindSpecial(stats.epoch, stats.type);
        collection->EpochUnits[row->second].Units.push_back(
            {stats.type, MakeUnitTemplate(content, stats, false),
             special ? MakeSpecialUnitTemplate(content, *special)
                     : MakeUnitTemplate(content, stats, true)});
    }
    return collection;
}

// The pivot is at the left end and the fill is shifted back by the same 0.32, so at full scale it
// covers the back sprite. With the pivot's x scale at 0.5 the fill runs from -0.32 to 0. The
// returned references belong to objects in the world and are valid only while those live.
HPBarParts MakeHPBar(World& world, Transform& parent, glm::vec3 at, bool isEnemy) {
    GameObject& root = Child(world, "hpBar", parent);
    auto& bar = root.AddComponent<HPBar>();
    GameObject& frame = Child(world, "bar", root.transform(), at);
    auto& back = Sprite(Child(world, "back", frame.transform()), "hp_bar_back");
    // Scaled from the bar's left end.
    GameObject& fillPivot = Child(world, "fillPivot", frame.transform(), {-kBarHalfWidth, 0, 0});
    auto& fill = Sprite(Child(world, "fill", fillPivot.transform(), {kBarHalfWidth, 0, 0}),
                        isEnemy ? "hp_bar_fill_enemy" : "hp_bar_fill");
    bar.hpBar = &frame;
    bar.barFill = &fillPivot.transform();
    return {bar, frame, back, fill};
}

}  // namespace Talgrove::Units
