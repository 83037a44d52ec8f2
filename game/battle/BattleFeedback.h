#pragma once
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Camera.h"
#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/data/FeedbackContent.h"

namespace Talgrove {
class CameraShake;
class Damageable;
namespace Units {
class Unit;
}

// What makes a hit land: floating damage numbers over units and the base
// (blows on one target in a short while join one number), a coin hopping
// from a fallen enemy to the battle's coin counter, a burst where the
// meteor strikes, a flash on the buy button whose unit spawns, and the
// camera's shake on the meteor, a boss's blow and the base's fall. The
// numbers and coins come from pools built with the scene, so a battle
// makes no objects for them; nothing of it touches the battle's rules.
class BattleFeedback : public engine::Behaviour {
public:
    FeedbackContent look;
    engine::Ref<engine::Camera> camera;
    engine::Ref<CameraShake> shake;
    // Where the coins land: the coin counter's icon.
    engine::Ref<engine::RectTransform> coinTarget;
    std::vector<engine::Ref<engine::Text>> numbers;
    std::vector<engine::Ref<engine::RectTransform>> coins;
    // The light over each buy button, by type: Unit1, Unit2, Unit3.
    std::array<engine::Ref<engine::Image>, 3> buttonFlashes;
    // Left where the meteor strikes, grown by look.burstScale.
    std::vector<engine::Template<engine::Transform>> burst;

    // The screen point (UI world position) over a world point.
    glm::vec2 ToScreen(glm::vec3 world) const;
    int LiveNumbers() const;
    int LiveCoins() const;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Number {
        engine::Ref<Damageable> target;
        glm::vec2 at{0};
        float damage = 0;
        float age = 0;
        bool live = false;
    };
    struct Coin {
        glm::vec2 from{0};
        float age = 0;
        bool live = false;
    };

    void DamageableOnOnAnyDamageTaken(Damageable* target, float damage);
    void UnitOnOnAnyUnitDead(Units::Unit* unit);
    void UnitOnOnAnyUnitAttack(Units::Unit* unit);
    void MeteorOnOnMeteorImpact(glm::vec3 where);
    void EnemyUnitSpawnerOnOnBossSpawned(Units::Unit* boss);
    void UnitSpawnerOnOnPlayerUnitTypeSpawned(UnitType type);
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);
    void Clear();
    void ShowNumber(std::size_t slot);

    std::vector<Number> _numbers;  // beside `numbers`
    std::vector<Coin> _coins;      // beside `coins`
    std::array<float, 3> _flashLeft{};
    std::vector<engine::Ref<Units::Unit>> _bosses;
    bool _busy = false;  // something shows: Update has work
    // Subscriptions, each ended with this behaviour.
    std::array<engine::Connection, 7> _connections;
};

}  // namespace Talgrove
