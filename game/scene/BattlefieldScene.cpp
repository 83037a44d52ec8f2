/*
 * Builds the battle scene from content data: camera, scenery, player base, trenches, fence and
 * towers, enemy side, and the interface over them. BuildBattlefield runs the steps in a fixed
 * order, and each hands references to the next: the base goes to the trenches, the enemy spawner
 * and the buttons, and the HUD fills links in objects made before it. LoadBattleUi checks the
 * screen beforehand, and the builders rely on that when they fetch widgets by name. The code only
 * creates and connects; the battle itself runs in the components it adds.
 */
#include "game/scene/BattlefieldScene.h"

#include <cctype>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Physics2D.h"
#include "engine/SpriteRenderer.h"
#include "game/battle/BattleFeedback.h"
#include "game/battle/BattleSummary.h"
#include "game/battle/BossBar.h"
#include "game/battle/ButtonCooldown.h"
#include "game/battle/CurrencyManager.h"
#include "game/battle/DamageFlash.h"
#include "game/battle/EnemyUnitSpawner.h"
#include "game/battle/HPBar.h"
#include "game/battle/StructureController.h"
#include "game/battle/TimedDestroy.h"
#include "game/battle/Tower.h"
#include "game/battle/Trench.h"
#include "game/battle/UnitButton.h"
#include "game/battle/UnitSpawner.h"
#include "game/battle/UnitTemplates.h"
#include "game/battle/WaveController.h"
#include "game/foundation/CameraShake.h"
#include "game/foundation/TextFill.h"
#include "game/meta/EpochController.h"
#include "game/meta/TemporaryCoinsCounter.h"
#include "game/meta/UpgradeUnitsListener.h"
#include "game/presentation/EnemyBaseBar.h"
#include "game/presentation/LevelVisual.h"
#include "game/presentation/SpriteEpochChanger.h"
#include "game/scene/UiBuilder.h"

namespace Talgrove {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::World;
using SceneKit::Place;

namespace {

// The buy buttons by the names the screen file gives them.
struct BuyButton {
    const char* name;
    UnitType type;
    // A pointer to member: it says which field of the controller receives the finished button, so
    // BuildBattleHud can fill all three in one loop without a switch on the type.
    engine::Ref<Core::UnitButton> Units::UnitButtonsController::*slot;
};
const BuyButton kBuyButtons[] = {
    {"unit1Button", UnitType::Unit1, &Units::UnitButtonsController::unit1Button},
    {"unit2Button", UnitType::Unit2, &Units::UnitButtonsController::unit2Button},
    {"unit3Button", UnitType::Unit3, &Units::UnitButtonsController::unit3Button},
};

// Returns the table row whose name equals the instance's "name" variable, or null when that
// variable is absent or holds another name. LoadBattleUi reports the null case as a content error,
// which is why BuildBattleHud uses the result without a check.
const BuyButton* FindBuyButton(const SceneKit::UiVars& vars) {
    for (const auto& [key, value] : vars)
        if (key == "name")
            for (const BuyButton& button : kBuyButtons)
                if (value == button.name) return &button;
    return nullptr;
}

// The position is local to the parent, or a world position when there is none; z is always 0, so
// depth comes from the sorting orders alone.
GameObject& At(World& world, const std::string& name, glm::vec2 position,
               Transform* parent = nullptr) {
    GameObject& object = world.CreateObject(name, parent);
    object.transform().setLocalPosition({position, 0});
    return object;
}

// A pattern's sprite for one epoch: "{epoch}" becomes its sprite name.
std::string EpochSpriteId(const std::string& pattern, Epoch epoch) {
    std::string name(ToString(epoch));
    // Sprite names use the lowercase epoch name. The cast to unsigned char is needed because
    // tolower is undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return HCTalgroveCore::FillText(pattern, {{"epoch", name}});
}

// The picture follows the army's epoch.
void FollowEpoch(engine::SpriteRenderer& renderer, const std::string& pattern) {
    // The changer sits on the same object as its renderer and gets a ready sprite name for every
    // epoch now, so a new epoch value needs matching art for each pattern used here.
    auto& changer = renderer.gameObject().AddComponent<SpriteEpochChanger>();
    changer.renderer = &renderer;
    for (Epoch epoch : AllValues<Epoch>())
        changer.epochSprites.push_back({epoch, EpochSpriteId(pattern, epoch)});
}

// Returns the renderer so that callers can go on to flip, scale or make it follow the epoch.
// Larger orders draw in front: clouds -40, hills -30, earth -21, ground -20, trench marks -8,
// bases -6 and -5, fence 2, towers 3, structure bars 40 and 41. A new picture has to find its
// place in this range.
engine::SpriteRenderer& Sprite(GameObject& object, const std::string& sprite, int order) {
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.sortingOrder = order;
    return renderer;
}

// A hit-point bar over a structure, like the units' own: hidden until the first hit.
Units::HPBar& AddHpBar(World& world, Transform& parent, float height, float width, bool enemy) {
    // The width scales the frame on both axes, so a wider bar is also a taller one. The fill is
    // ordered one above the back, or the back would cover it.
    Units::HPBarParts parts = Units::MakeHPBar(world, parent, {0, height, 0}, enemy);
    parts.frame.transform().setLocalScale({width, width, 1});
    parts.back.sortingOrder = 40;
    parts.fill.sortingOrder = 41;
    // The HPBar component is not on the frame but on the frame's parent, hence the step up. The
    // result is dereferenced unchecked, so this depends on how MakeHPBar nests its parts.
    return *parts.frame.transform().parent()->gameObject().GetComponent<Units::HPBar>();
}

engine::Collider2D& BoxCollider(GameObject& object, glm::vec2 size, glm::vec2 offset = {0, 0}) {
    auto& collider = object.AddComponent<engine::Collider2D>();
    collider.setShape(engine::Collider2D::Shape::Box);
    collider.setSize(size);
    collider.setOffset(offset);
    return collider;
}

engine::Template<Transform> RuinTemplate(const std::string& sprite, float scale) {
    // Sprite and scale are captured by value because the template runs later, when something
    // falls. With a scale of 1 the picture sits 1.5 above the root, the same height as the picture
    // of the standing base.
    return engine::Template<Transform>("ruin", [sprite, scale](World& w) -> Transform& {
        GameObject& ruin = w.CreateObject("ruin");
        GameObject& picture = At(w, "picture", {0, 1.5f * scale}, &ruin.transform());
        Sprite(picture, sprite, -5);
        return ruin.transform();
    });
}

void BuildScenery(World& world, const BattlefieldContent& field) {
    GameObject& scenery = world.CreateObject("scenery");
    // Ground strips under and below the battle line, hills and clouds behind.
    for (int i = -3; i <= 3; ++i) {
        // Seven copies for i from -3 to 3: hills 5 apart from x -14 to 16, ground strips 5.12
        // apart from -15.36 to 15.36. A wider view than that would show the ends.
        Sprite(At(world, "hill", {i * 5.f + 1.f, 3.6f}, &scenery.transform()), "hill", -30);
        Sprite(At(world, "ground", {i * 5.12f, 1.5f}, &scenery.transform()), "ground", -20);
    }
    // Plain earth under the grass line, tiled down past the bottom of the screen.
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row)
            Sprite(At(world, "earth", {-8.96f + column * 2.56f, -0.35f - row * 2.56f},
                      &scenery.transform()),
                   "earth", -21);
    // In the strip of sky between the hills and the battle screen's panels.
    for (glm::vec2 at : field.clouds)
        Sprite(At(world, "cloud", at, &scenery.transform()), "cloud", -40);
    // The enemy base mirrors the player's, whole inside the view.
    auto& enemyBase =
        At(world, "enemyBase", {-field.basePosition.x, field.basePosition.y}, &scenery.transform());
    // Unlike the player's base, this one gets no spawner and no collider here: it is a picture
    // with a bar, and the bar is handed to EnemyBaseBar.
    auto& enemyPicture =
        Sprite(At(world, "picture", {0, 1.5f}, &enemyBase.transform()), "base_enemy", -6);
    enemyPicture.flipX = true;
    FollowEpoch(enemyPicture, field.looks.enemyBase);
    enemyBase.AddComponent<Core::EnemyBaseBar>().bar =
        &AddHpBar(world, enemyBase.transform(), 3.3f, 3.f, true);
}

// The player's base.
Spawners::UnitSpawner& BuildPlayerBase(World& world, const BattlefieldContent& field,
                                       std::shared_ptr<const Units::UnitsCollection> collection,
                                       const MetaSceneParts& meta) {
    GameObject& baseObject = At(world, "playerBase", field.basePosition);
    baseObject.setTag("PlayerSpawn");
    auto& base = baseObject.AddComponent<Spawners::UnitSpawner>();
    // Half the height as offset lifts the box so that it stands on the base's origin instead of
    // being centred on it: a height of 4 would cover y 0 to 4.
    BoxCollider(baseObject, field.baseCollider, {0, field.baseCollider.y / 2})
        .setLayer(kPlayerStructureLayer);
    GameObject& picture = At(world, "picture", {0, 1.5f}, &baseObject.transform());
    FollowEpoch(Sprite(picture, field.baseSprite, -5), field.looks.base);
    picture.AddComponent<Units::DamageFlash>();
    AddHpBar(world, baseObject.transform(), 3.3f, 3.f, false);
    // Read by position, so the order in the data must match these fields, from index 0 for Cave to
    // index 7 for Future.
    const auto& hp = field.baseHealthPoints;
    base.healthPointsCave = hp[0];
    base.healthPointsGreek = hp[1];
    base.healthPointsMiddleAges = hp[2];
    base.healthPointsRenaissance = hp[3];
    base.healthPointsWW1 = hp[4];
    base.healthPointsWW2 = hp[5];
    base.healthPointsModernity = hp[6];
    base.healthPointsFuture = hp[7];
    // One template fills all eight slots, so the ruin looks the same in every epoch. Separate
    // ruins would need a sprite for each slot.
    auto ruin = RuinTemplate(field.ruinSprite, 1);
    for (auto* slot : {&base.destroyedCave, &base.destroyedMainHouse, &base.destroyedRennaisanse,
                       &base.destroyedRenaissance, &base.destroyedWW1, &base.destroyedWW2,
                       &base.destroyedModernity, &base.destroyedFuture})
        *slot = ruin;
    base.unitsCollection = collection;
    base.upgradeUnitsListener = meta.unitUpgrades;

    // Where bought units appear, and the waypoint they walk to first.
    GameObject& spawnPoint = At(world, "spawnPoint", field.spawnPoint);
    base.spawnPoint = &spawnPoint.transform();
    GameObject& wayPoint = At(world, "wayPoint", field.wayPoint);
    wayPoint.setTag("MovePoint");
    // Only a radius is set, so the collider keeps its default shape; the approach points below are
    // made the same way.
    wayPoint.AddComponent<engine::Collider2D>().setRadius(0.3f);
    for (std::size_t i = 0; i < field.approachPoints.size(); ++i) {
        // The points are children of the way point, so their scene positions are turned into local
        // ones: a way point at (2, 1) and an approach at (5, 1) give (3, 0). Moving the way point
        // object later would carry them all along.
        GameObject& point = At(world, "approach" + std::to_string(i),
                               field.approachPoints[i] - field.wayPoint, &wayPoint.transform());
        point.setTag("MovePoint");
        point.AddComponent<engine::Collider2D>().setRadius(0.3f);
    }
    base.wayPoint = &wayPoint.transform();
    return base;
}

// Trenches: the first, then the fallback.
void BuildTrenches(World& world, const BattlefieldContent& field, Spawners::UnitSpawner& base) {
    // One marker template serves all trenches. The squeezed scale turns the trench picture into
    // the mark of a single spot.
    engine::Template<Transform> marker("trenchMarker", [](World& w) -> Transform& {
        GameObject& spot = w.CreateObject("trenchSpot");
        Sprite(spot, "trench", -8).transform().setLocalScale({0.35f, 0.6f, 1});
        return spot.transform();
    });
    std::vector<Trench*> trenches;
    for (std::size_t i = 0; i < field.trenches.size(); ++i) {
        const TrenchLayout& layout = field.trenches[i];
        // The trench object stays at the origin, so the start and end from the layout can be used
        // unchanged as local positions of its children.
        GameObject& object = At(world, i == 0 ? "trench" : "secondTrench", {0, 0});
        auto& trench = object.AddComponent<Trench>();
        trench.startTrench = &At(world, "start", layout.start, &object.transform()).transform();
        trench.endTrench = &At(world, "end", layout.end, &object.transform()).transform();
        trench.unitCapacity = layout.capacity;
        trench.positionVisual = marker;
        trenches.push_back(&trench);
    }
    // The content must hold at least two trenches, since both entries are read without a check. A
    // third one would be built but not given to the base.
    base.trench = trenches[0];
    base.secondTrench = trenches[1];
}

// Fence and towers stand switched off until their kind is unlocked.
void BuildStructures(World& world, const BattlefieldContent& field, const UnitsContent& units,
                     const MetaSceneParts& meta) {
    GameObject& fenceObject = At(world, "fence", field.fencePosition);
    auto& fence = fenceObject.AddComponent<Fence>();
    fence.hpValuesSO = field.fenceHp;
    // The layer is the same as the player base's, so contacts treat the fence as one of the
    // player's structures.
    BoxCollider(fenceObject, {0.6f, 3.4f}, {0, 0}).setLayer(kPlayerStructureLayer);
    fenceObject.AddComponent<engine::Animation>().clips = {
        {"GateHit", field.fenceHitClipSeconds, false, {}}};
    // Three sections 1.3 apart, lowered by 0.6: they sit at y -1.9, -0.6 and 0.7. The broken fence
    // below repeats these offsets so that its pieces appear where the sections stood; change both
    // together.
    for (float y : {-1.3f, 0.f, 1.3f}) {
        GameObject& plank = At(world, "plank", {0, y - 0.6f}, &fenceObject.transform());
        FollowEpoch(Sprite(plank, "fence", 2), field.looks.fence);
    }
    // What a fallen fence leaves: its sections snapped off, and a puff of dust.
    fence.brokenTemplate = engine::Template<Transform>(
        "brokenFence", [pattern = field.looks.fenceBroken](World& w) -> Transform& {
            GameObject& broken = w.CreateObject("brokenFence");
            // The epoch is read when the template runs, not when the scene is built, so the pieces
            // match the army's epoch at that moment. Without a controller the Cave pieces are
            // used.
            auto* epochs = EpochController::Instance(w);
            std::string sprite =
                EpochSpriteId(pattern, epochs ? epochs->currentEpoch : Epoch::Cave);
            for (float y : {-1.3f, 0.f, 1.3f})
                Sprite(At(w, "plank", {0, y - 0.6f}, &broken.transform()), sprite, 2);
            GameObject& dust = At(w, "dust", {0, 0.4f}, &broken.transform());
            Sprite(dust, "smoke", 4).transform().setLocalScale({2.2f, 2.2f, 1});
            // Only the dust gets a lifetime; the broken sections are given none here and stay
            // until something else removes them.
            dust.AddComponent<TimedDestroy>().lifetime = 0.6f;
            return broken.transform();
        });
    fenceObject.AddComponent<Units::DamageFlash>();
    AddHpBar(world, fenceObject.transform(), 2.3f, 1.5f, false);
    fenceObject.SetActive(false);

    // If the content has no projectile by that name, the template stays empty and the towers are
    // still built with it.
    engine::Template<Projectile> towerShot;
    if (const ProjectileData* projectile = units.FindProjectile(field.towerProjectile))
        towerShot = Units::MakeProjectileTemplate(units, *projectile, false);
    std::vector<engine::Ref<engine::Component>> towers;
    for (std::size_t i = 0; i < field.towerPositions.size(); ++i) {
        GameObject& object = At(world, "tower" + std::to_string(i), field.towerPositions[i]);
        auto& tower = object.AddComponent<Tower>();
        FollowEpoch(Sprite(At(world, "picture", {0, 0.96f}, &object.transform()), "tower", 3),
                    field.looks.tower);
        // The shot starts 1.7 above the tower's foot, higher than the middle of its picture at
        // 0.96. A picture of another size needs both numbers changed.
        tower.shootingPos = &At(world, "shootingPos", {0, 1.7f}, &object.transform()).transform();
        tower.attackRange = field.towerRange;
        tower.attackProjectile = towerShot;
        tower.attackDamageValuesSO = field.towerDamage;
        tower.attackSpeedValuesSO = field.towerAttacksInSec;
        object.SetActive(false);
        towers.emplace_back(&tower);
    }
    // The structures controller is where the fence and towers become reachable for unlocking. When
    // none is given they are still built, but nothing here connects them and they stay switched
    // off.
    if (meta.structures) {
        meta.structures->fence = &fence;
        meta.structures->towers = towers;
    }
}

// The enemy side: the wave driver and the spawn line.
WaveController& BuildEnemySide(World& world, const BattlefieldContent& field,
                               std::shared_ptr<const Units::UnitsCollection> collection,
                               Spawners::UnitSpawner& base, float firstWaveDelay) {
    GameObject& waves = world.CreateObject("WaveController");
    // The wave controller and the enemy spawner must share one object: BuildBattleMoments later
    // finds the spawner through GetComponent on the controller.
    auto& waveController = waves.AddComponent<WaveController>();
    waveController.timeToSpawnNextWave = firstWaveDelay;
    auto& enemies = waves.AddComponent<Spawners::EnemyUnitSpawner>();
    enemies.startTrench =
        &At(world, "spawnStart", field.enemySpawnStart, &waves.transform()).transform();
    enemies.endTrench = &At(world, "spawnEnd", field.enemySpawnEnd, &waves.transform()).transform();
    enemies.spawnPositions = field.enemySpawnPositions;
    enemies.unitsCollection = collection;
    enemies.playerUnitSpawner = &base;
    return waveController;
}

// The in-battle interface: level panel and coins at the top, the
// currency and the buy buttons at the bottom.
// Under the interface's panels: the numbers, coins and lights of the hits,
// from pools built here.
BattleFeedback& BuildBattleFeedback(World& world, const UnitsContent& units,
                                    const BattleScreens& screens, const FeedbackContent& feedback,
                                    engine::Camera& view, CameraShake& shake) {
    const SceneKit::UiScreen& ui = *screens.ui;
    // This layer becomes a child of the battle screen before the HUD's panels do, and later
    // siblings draw on top. Calling this after BuildBattleHud would put numbers and coins over the
    // panels.
    SceneKit::BuiltWidgets layer = SceneKit::Build(world, ui, "feedback", &screens.mainGame);
    auto& hits = layer.Object("battleFeedback").AddComponent<BattleFeedback>();
    hits.look = feedback;
    hits.camera = &view;
    hits.shake = &shake;
    // Each pass builds one more copy of the part under the layer, so the pool's size is fixed here
    // by the content; a size of zero leaves the pool empty.
    for (int i = 0; i < feedback.numberPool; ++i)
        hits.numbers.emplace_back(
            &SceneKit::Build(world, ui, "damageNumber", &layer.Root().transform())
                 .Label("damageNumber"));
    for (int i = 0; i < feedback.coinPool; ++i)
        hits.coins.emplace_back(
            &SceneKit::Build(world, ui, "coinPop", &layer.Root().transform()).Rect("coinPop"));
    // Names without a matching effect are skipped silently, so the burst can hold fewer templates
    // than the list has names.
    for (const std::string& name : feedback.burstEffects)
        if (const EffectData* effect = units.FindEffect(name))
            hits.burst.push_back(Units::MakeEffectTemplate(*effect));
    return hits;
}

// Builds the panels and also completes objects made earlier: the wave controller gets its level
// panel, and the feedback gets its coin target and button flashes. The level panel's component is
// returned because the battle summary needs it.
Core::LevelVisual& BuildBattleHud(World& world, const BattlefieldContent& field,
                                  const BattleScreens& screens, Spawners::UnitSpawner& base,
                                  WaveController& waveController, BattleFeedback& hits) {
    const SceneKit::UiScreen& ui = *screens.ui;
    Transform* hud = &screens.mainGame;
    SceneKit::BuiltWidgets level = SceneKit::Build(world, ui, "levelPanel", hud);
    auto& levelVisual = level.Object("levelPanel").AddComponent<Core::LevelVisual>();
    levelVisual.levelText = &level.Label("levelText");
    levelVisual.enemyCountTextMesh = &level.Label("enemyCountText");
    levelVisual.barFillImage = &level.Image("barFill");
    levelVisual.waveText = &level.Label("waveText");
    levelVisual.waveFormat = field.texts.wave;
    // The wave controller was created before this panel existed, so the link can only be set now.
    waveController.levelVisual = &levelVisual;

    SceneKit::BuiltWidgets coins = SceneKit::Build(world, ui, "coinsCollected", hud);
    auto& counter = coins.Object("coinsCollected").AddComponent<TemporaryCoinsCounter>();
    counter.coinsCollectedTextMesh = &coins.Label("coinsCollectedText");
    // The coins of the feedback aim at the icon in this panel, which is why the panel must be
    // built after the feedback object but before any coin flies.
    hits.coinTarget = &coins.Rect("coinIcon");

    SceneKit::BuiltWidgets currencyPanel = SceneKit::Build(world, ui, "currencyPanel", hud);
    auto& currency =
        currencyPanel.Object("currencyPanel").AddComponent<Managers::CurrencyManager>();
    currency.structure = StructureUpgrade::Income;
    currency.fillImage = &currencyPanel.Image("currencyFill");
    currency.currencyText = &currencyPanel.Label("currencyText");
    currency.currencyIncomeValuesSO = field.income;

    // The controller is placed on the root of the row, and the buttons are then built as children
    // of that same root.
    auto& buttons = SceneKit::Build(world, ui, "unitButtons", hud)
                        .Root()
                        .AddComponent<Units::UnitButtonsController>();
    buttons.unitSpawnCostSO = field.spawnCosts;
    const auto& instances = ui.Part("unitButton").instances;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        // The instance's name decides everything that follows: "unit2Button" finds the row with
        // UnitType::Unit2, the widget is fetched under that name, and the result goes into the
        // controller's unit2Button. The order of the instances in the file therefore does not
        // affect which unit a button buys.
        const BuyButton* slot = FindBuyButton(instances[i]);
        SceneKit::BuiltWidgets built = SceneKit::Build(
            world, ui, "unitButton", &buttons.transform(), instances[i], static_cast<int>(i));
        auto& button = built.Button(slot->name);
        auto& unitButton = button.gameObject().AddComponent<Core::UnitButton>();
        unitButton.unitType = slot->type;
        unitButton.button = &button;
        unitButton.icon = &built.Image("icon");
        // A starting picture: it is the Cave one whatever the current epoch is.
        unitButton.icon->sprite = Units::UnitSpriteId(slot->type, false, Epoch::Cave);
        unitButton.costTextMesh = &built.Label("cost");
        unitButton.nameText = &built.Label("name");
        unitButton.nonInteractable = &built.Object("nonInteractable");
        unitButton.readyGlow = &built.Object("readyGlow");
        auto& cooldown = button.gameObject().AddComponent<ButtonCooldown>();
        cooldown.cooldownImage = &built.Image("cooldown");
        // All the buttons share one cooldown time from the content; each has its own component and
        // image, so they count separately.
        cooldown.cooldownTime = field.unitButtonCooldown;
        unitButton.cooldown = &cooldown;
        unitButton.playerUnitSpawner = &base;
        // The unit type's numeric value is the index, so each type in kBuyButtons needs a place in
        // this array. Reordering the enum moves the flashes with it.
        hits.buttonFlashes[static_cast<std::size_t>(slot->type)] = &built.Image("flash");
        // Shown by the unlock event of its unit type.
        buttons.*slot->slot = &unitButton;
    }

    // The reward on the result screens.
    auto reward = [&](Transform& screen, const std::string& name) {
        // The name variable lets one part serve both screens: "winScreenCoinsText" yields a label
        // of that name and a box named "winScreenCoinsTextPanel", which are the two names looked
        // up below.
        return SceneKit::Build(world, ui, "reward", &screen, {{"name", name}});
    };
    SceneKit::BuiltWidgets winReward = reward(screens.victoryScreen, "winScreenCoinsText");
    // The counter on the battle screen also holds the labels and boxes of both result screens, so
    // the collected sum has a single source.
    counter.winScreenCoinsTextMesh = &winReward.Label("winScreenCoinsText");
    counter.winScreenCoinsBox = &winReward.Object("winScreenCoinsTextPanel");
    SceneKit::BuiltWidgets loseReward = reward(screens.defeatScreen, "loseScreenCoinsText");
    counter.loseScreenCoinsTextMesh = &loseReward.Label("loseScreenCoinsText");
    counter.loseScreenCoinsBox = &loseReward.Object("loseScreenCoinsTextPanel");

    return levelVisual;
}

// The moments of a battle: the boss's entrance, the base under attack, and
// the account on both result screens.
void BuildBattleMoments(World& world, const BattlefieldContent& field, const BattleScreens& screens,
                        Spawners::UnitSpawner& base, WaveController& waves,
                        Core::LevelVisual& levelVisual, const MetaSceneParts& meta) {
    const SceneKit::UiScreen& ui = *screens.ui;
    Transform* hud = &screens.mainGame;
    // The boss's banner and bar, and the base's warning.
    SceneKit::BuiltWidgets boss = SceneKit::Build(world, ui, "bossBar", hud);
    auto& bossBar = boss.Object("bossBar").AddComponent<Core::BossBar>();
    // Banner and health bar are separate objects under one part, so they can be shown at different
    // times.
    bossBar.banner = &boss.Object("bossBanner");
    bossBar.healthBar = &boss.Object("bossHealth");
    bossBar.fill = &boss.Image("bossHealthFill");
    bossBar.nameText = &boss.Label("bossName");
    bossBar.bannerSeconds = field.bossBannerSeconds;
    // The spawner is reached through the wave controller's object, and the result is used
    // unchecked; it is there because BuildEnemySide added it.
    waves.GetComponent<Spawners::EnemyUnitSpawner>()->bossBar = &bossBar;
    SceneKit::BuiltWidgets alarm = SceneKit::Build(world, ui, "baseAlarm", hud);
    // The component has an object of its own, apart from the picture it is given, so switching the
    // picture off does not switch off the component.
    auto& baseAlarm = world.CreateObject("BaseAlarm").AddComponent<Core::BaseAlarm>();
    baseAlarm.alarm = &alarm.Object("baseAlarm");
    baseAlarm.showSeconds = field.baseAlarmSeconds;
    base.underAttack = &baseAlarm;

    // The account of the battle on both result screens.
    auto& summary = world.CreateObject("BattleSummary").AddComponent<BattleSummary>();
    // The summary reads from the base and the level panel, so both have to exist before this step.
    summary.base = &base;
    summary.levelVisual = &levelVisual;
    summary.texts = field.texts;
    summary.starShares = field.starShares;
    SceneKit::BuiltWidgets won =
        SceneKit::Build(world, ui, "victorySummary", &screens.victoryScreen);
    summary.victory.enemies = &won.Label("victoryEnemies");
    summary.victory.time = &won.Label("victoryTime");
    summary.victory.base = &won.Label("victoryBase");
    // The screen file counts stars from 1 and the array from 0: index 0 takes victoryStar1, index
    // 2 takes victoryStar3.
    for (int i = 0; i < 3; ++i)
        summary.victory.stars[i] = &won.Object("victoryStar" + std::to_string(i + 1));
    SceneKit::BuiltWidgets lost =
        SceneKit::Build(world, ui, "defeatSummary", &screens.defeatScreen);
    summary.defeat.enemies = &lost.Label("defeatEnemies");
    summary.defeat.time = &lost.Label("defeatTime");
    summary.defeat.base = &lost.Label("defeatBase");
    // The defeat account has a hint where the victory account has stars.
    summary.defeat.hint = &lost.Label("defeatHint");
    // The cards come from the meta scene and are passed on as they are.
    summary.units = meta.unitCards;
    summary.structures = meta.structureCards;
}

}  // namespace

void BuildBattlefield(World& world, const BattlefieldContent& field, const UnitsContent& units,
                      std::shared_ptr<const Units::UnitsCollection> collection,
                      const MetaSceneParts& meta, const BattleScreens& screens,
                      float firstWaveDelay, const FeedbackContent& feedback) {
    // Goes first, before any collider of the battlefield is created.
    SetUpSideContacts(world.physics());
    GameObject& camera = At(world, "MainCamera", field.cameraPosition);
    auto& view = camera.AddComponent<engine::Camera>();
    view.orthographicSize = field.cameraSize;
    // The shake sits on the camera's own object; the feedback receives both the view and the
    // shake, so they are made before it.
    auto& shake = camera.AddComponent<CameraShake>();
    shake.frequency = feedback.shakeFrequency;
    BuildScenery(world, field);
    // In this order: the order of creation is the order of updates.
    Spawners::UnitSpawner& base = BuildPlayerBase(world, field, collection, meta);
    // Trenches are written into the base and the enemy spawner keeps a reference to it, so the
    // base has to come first.
    BuildTrenches(world, field, base);
    BuildStructures(world, field, units, meta);
    WaveController& waves = BuildEnemySide(world, field, collection, base, firstWaveDelay);
    // Must precede the HUD, which stores its coin icon and button flashes in this object.
    BattleFeedback& hits = BuildBattleFeedback(world, units, screens, feedback, view, shake);
    Core::LevelVisual& levelVisual = BuildBattleHud(world, field, screens, base, waves, hits);
    // Comes last because it needs the wave controller's object and the level panel from the two
    // builders before.
    BuildBattleMoments(world, field, screens, base, waves, levelVisual, meta);
}

std::shared_ptr<const SceneKit::UiScreen> LoadBattleUi(const std::filesystem::path& contentDir) {
    using SceneKit::WidgetKind;
    // Each row gives a part, a widget and the kind the builders expect, so a mismatch shows up at
    // loading rather than halfway through a build. A new lookup by name in the builders needs its
    // row here. A fourth buy button would need rows here, a row in kBuyButtons and a field in the
    // controller.
    static constexpr SceneKit::WidgetNeed kNeeds[] = {
        {"levelPanel", "levelPanel", WidgetKind::Image},
        {"levelPanel", "levelText", WidgetKind::Label},
        {"levelPanel", "enemyCountText", WidgetKind::Label},
        {"levelPanel", "barFill", WidgetKind::Image},
        {"levelPanel", "waveText", WidgetKind::Label},
        {"coinsCollected", "coinsCollected", WidgetKind::Image},
        {"coinsCollected", "coinsCollectedText", WidgetKind::Label},
        {"currencyPanel", "currencyPanel", WidgetKind::Image},
        {"currencyPanel", "currencyFill", WidgetKind::Image},
        {"currencyPanel", "currencyText", WidgetKind::Label},
        {"unitButtons", "unitButtons", WidgetKind::Node},
        {"unitButton", "{name}", WidgetKind::Button},
        {"unitButton", "{name}/icon", WidgetKind::Image},
        {"unitButton", "{name}/cost", WidgetKind::Label},
        {"unitButton", "{name}/nonInteractable", WidgetKind::Image},
        {"unitButton", "{name}/cooldown", WidgetKind::Image},
        {"unitButton", "{name}/name", WidgetKind::Label},
        {"unitButton", "{name}/readyGlow", WidgetKind::Image},
        {"unitButton", "{name}/flash", WidgetKind::Image},
        {"feedback", "battleFeedback", WidgetKind::Node},
        {"damageNumber", "damageNumber", WidgetKind::Label},
        {"coinPop", "coinPop", WidgetKind::Image},
        {"unitButton", "unit1Button", WidgetKind::Button},
        {"unitButton", "unit2Button", WidgetKind::Button},
        {"unitButton", "unit3Button", WidgetKind::Button},
        {"reward", "{name}", WidgetKind::Label},
        {"reward", "{name}Panel", WidgetKind::Image},
        {"bossBar", "bossBar", WidgetKind::Node},
        {"bossBar", "bossBanner", WidgetKind::Image},
        {"bossBar", "bossHealth", WidgetKind::Image},
        {"bossBar", "bossHealthFill", WidgetKind::Image},
        {"bossBar", "bossName", WidgetKind::Label},
        {"baseAlarm", "baseAlarm", WidgetKind::Image},
        {"victorySummary", "victoryEnemies", WidgetKind::Label},
        {"victorySummary", "victoryTime", WidgetKind::Label},
        {"victorySummary", "victoryBase", WidgetKind::Label},
        {"victorySummary", "victoryStar1", WidgetKind::Image},
        {"victorySummary", "victoryStar2", WidgetKind::Image},
        {"victorySummary", "victoryStar3", WidgetKind::Image},
        {"defeatSummary", "defeatEnemies", WidgetKind::Label},
        {"defeatSummary", "defeatTime", WidgetKind::Label},
        {"defeatSummary", "defeatBase", WidgetKind::Label},
        {"defeatSummary", "defeatHint", WidgetKind::Label},
    };
    auto ui = SceneKit::LoadUiScreen(contentDir, "battle", kNeeds);
    // The table lists what must be present; this loop turns away instances with a name the code
    // has no slot for, which would give BuildBattleHud a null row. A wrong name in the third
    // instance is reported as parts.unitButton.instances[2].name.
    const auto& instances = ui->Part("unitButton").instances;
    for (std::size_t i = 0; i < instances.size(); ++i)
        if (!FindBuyButton(instances[i]))
            ui->Fail("parts.unitButton.instances[" + std::to_string(i) + "].name",
                     "is not unit1Button, unit2Button or unit3Button");
    return ui;
}

}  // namespace Talgrove
