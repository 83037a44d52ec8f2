#include "game/battle/TankAndHorseTemplates.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/SpriteRenderer.h"
#include "game/battle/Cannon.h"
#include "game/battle/CorvaleTank.h"
#include "game/battle/TrojanHorse.h"
#include "game/battle/UnitTemplates.h"
#include "game/presentation/SpriteLayersQueueController.h"

namespace Talgrove::Units {

using engine::GameObject;
using engine::Template;
using engine::Transform;
using engine::World;

namespace {

constexpr float kPixelsPerUnit = 100;
// The drawings are wider than a soldier; both stand a little larger.
constexpr float kBodyScale = 1.3f;
// The tank's turret centre in its drawing, above the picture's centre.
constexpr float kTurretRaisePx = 8;
// Cannon drawing: 48 px long, its breech 16 px behind its centre.
constexpr float kCannonOffset = 0.2f;
constexpr float kMuzzle = 0.24f;
constexpr float kRingStepDegrees = 45;

GameObject& Child(World& world, const std::string& name, Transform& parent,
                  glm::vec3 position = glm::vec3(0)) {
    GameObject& object = world.CreateObject(name, &parent);
    object.transform().setLocalPosition(position);
    return object;
}

glm::quat AboutViewAxis(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

// Puts the drawing on the body, feet on the ground; returns the body.
Transform& Dress(Unit& unit, const std::string& sprite, float heightPx) {
    Transform& body = *unit.character->Find("body");
    body.GetComponent<engine::SpriteRenderer>()->sprite = sprite;
    body.setLocalScale(glm::vec3(kBodyScale));
    body.setLocalPosition({0, 0.5f * heightPx / kPixelsPerUnit * kBodyScale, 0});
    return body;
}

}  // namespace

Template<Unit> MakeSpecialUnitTemplate(const UnitsContent& content,
                                       const SpecialUnitData& special) {
    // Those let out are the epoch's ordinary enemies.
    const UnitStats& releasedStats = *content.Find(special.stats.epoch, special.releasedType);
    Template<Unit> released = MakeUnitTemplate(content, releasedStats, true);
    const int count = special.count;
    std::string name =
        std::string(ToString(special.stats.epoch)) + " " + std::string(ToString(special.kind));

    if (special.kind == SpecialKind::TrojanHorse) {
        UnitFactory factory = [released, count](GameObject& root, bool) -> Unit& {
            auto& horse = root.AddComponent<TrojanHorse>();
            horse.unit = released;
            horse.count = count;
            return horse;
        };
        Template<Unit> common = MakeUnitTemplate(content, special.stats, true, factory);
        return Template<Unit>(name, [common](World& world) -> Unit& {
            Unit& horse = common.Build(world);
            Dress(horse, "unit_trojan_horse_enemy", 112);
            return horse;
        });
    }

    UnitFactory factory = [released, count](GameObject& root, bool) -> Unit& {
        auto& tank = root.AddComponent<CorvaleTank>();
        tank.unit = released;
        tank.count = count;
        return tank;
    };
    Template<Unit> common = MakeUnitTemplate(content, special.stats, true, factory);
    const int cannons = special.cannons;
    const float upwardScale = special.upwardScale;
    const float downwardScale = special.downwardScale;
    return Template<Unit>(name, [=](World& world) -> Unit& {
        auto& tank = static_cast<CorvaleTank&>(common.Build(world));
        Transform& body = Dress(tank, "unit_tank_enemy", 96);
        // The turret turns freely, apart from the body's mirroring; an enemy
        // starts aimed at the player's side.
        glm::vec3 turretAt{0, body.localPosition().y + kTurretRaisePx / kPixelsPerUnit * kBodyScale,
                           0};
        GameObject& turret = Child(world, "tank", tank.transform(), turretAt);
        turret.transform().setLocalRotation(AboutViewAxis(180));
        GameObject& ring = Child(world, "cannons", turret.transform());
        tank.tank = &turret.transform();
        tank.cannonsMain = &ring.transform();

        // Cannon i sits 45 degrees on from the one before, so each turn of
        // the ring by -45 degrees brings the next one to the front.
        Attachment drawn{{}, 1};
        for (int i = 0; i < cannons; ++i) {
            float degrees = kRingStepDegrees * static_cast<float>(i);
            glm::vec3 along(std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees)), 0);
            GameObject& object =
                Child(world, "cannon" + std::to_string(i), ring.transform(), along * kCannonOffset);
            object.transform().setLocalRotation(AboutViewAxis(degrees));
            auto& sprite = object.AddComponent<engine::SpriteRenderer>();
            sprite.sprite = "tank_cannon_enemy";
            auto& cannon = object.AddComponent<Cannon>();
            cannon.shootPosition =
                &Child(world, "shootPosition", object.transform(), {kMuzzle, 0, 0}).transform();
            cannon.upwardScale = upwardScale;
            cannon.downwardScale = downwardScale;
            tank.cannons.emplace_back(&object.transform());
            drawn.Renderer.emplace_back(&sprite);
        }
        tank.GetComponent<SpriteLayersQueueController>()->attachments.push_back(std::move(drawn));
        return tank;
    });
}

}  // namespace Talgrove::Units
