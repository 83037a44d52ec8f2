/*
 * Turns battle events into short-lived screen effects. The event handlers fill fixed slots in
 * _numbers, _coins and _flashLeft and raise _busy; Update then ages those slots, moves and fades
 * their widgets, and lowers _busy once nothing shows. Each slot shares its index with a widget in
 * the public vectors, so both must keep the same length. Shakes and meteor bursts are handed off
 * at once and leave no state here. Entering GameState::Game clears the slots and the list of known
 * bosses.
 */
#include "game/battle/BattleFeedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Application.h"
#include "engine/Time.h"
#include "game/battle/Damageable.h"
#include "game/battle/EnemyUnitSpawner.h"
#include "game/battle/Meteor.h"
#include "game/battle/TimedDestroy.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitSpawner.h"
#include "game/flow/GameManager.h"
#include "game/foundation/CameraShake.h"

namespace Talgrove {

using Managers::GameManager;
using Managers::GameState;

void BattleFeedback::OnEnable() {
    // The widget vectors must be filled before this runs: the handlers and Update walk the slot
    // vectors and index the widgets with the same number. A widget added later has no slot and is
    // not used.
    _numbers.resize(numbers.size());
    _coins.resize(coins.size());
    engine::World& w = world();
    _connections[0] = Damageable::OnAnyDamageTaken(w).Connect(
        this, &BattleFeedback::DamageableOnOnAnyDamageTaken);
    _connections[1] =
        Units::Unit::OnAnyUnitDead(w).Connect(this, &BattleFeedback::UnitOnOnAnyUnitDead);
    _connections[2] =
        Units::Unit::OnAnyUnitAttack(w).Connect(this, &BattleFeedback::UnitOnOnAnyUnitAttack);
    _connections[3] =
        Meteor::OnMeteorImpact(w).Connect(this, &BattleFeedback::MeteorOnOnMeteorImpact);
    _connections[4] = Spawners::EnemyUnitSpawner::OnBossSpawned(w).Connect(
        this, &BattleFeedback::EnemyUnitSpawnerOnOnBossSpawned);
    _connections[5] = Spawners::UnitSpawner::OnPlayerUnitTypeSpawned(w).Connect(
        this, &BattleFeedback::UnitSpawnerOnOnPlayerUnitTypeSpawned);
    _connections[6] = GameManager::OnAfterStateChanged(w).Connect(
        this, &BattleFeedback::GameManagerOnOnAfterStateChanged);
}

glm::vec2 BattleFeedback::ToScreen(glm::vec3 world) const {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // With no camera, or a view size that would make the scale's division meaningless, the middle
    // of the screen stands in.
    if (!camera || camera->orthographicSize <= 0) return {width / 2, height / 2};
    // As the renderer maps the camera's view onto the screen's height.
    const glm::vec3 eye = camera->transform().position();
    // orthographicSize is half the view's height in world units. On a screen 1080 high with size 5
    // the scale is 108, so a point 2 units right of the camera lands 216 right of the centre.
    const float scale = height / (2 * camera->orthographicSize);
    return {(world.x - eye.x) * scale + width / 2, (world.y - eye.y) * scale + height / 2};
}

void BattleFeedback::DamageableOnOnAnyDamageTaken(Damageable* target, float damage) {
    // An empty pool must stop here, since the code below takes slot 0 for granted.
    if (!target || damage <= 0 || numbers.empty()) return;
    // A blow on a target whose number still rises joins it.
    for (std::size_t i = 0; i < _numbers.size(); ++i) {
        Number& number = _numbers[i];
        // The age restarts with each joined blow, so a steady run of blows keeps one number alive
        // and starts its rise again. The number keeps the place where it first appeared, even if
        // the target has moved.
        if (number.live && number.target == target && number.age < look.numberMergeSeconds) {
            number.damage += damage;
            number.age = 0;
            ShowNumber(i);
            return;
        }
    }
    // Otherwise the free slot, or the oldest when all show.
    std::size_t slot = 0;
    // Live ages 0.2, 0.7 and 0.5 pick slot 1, whose number is cut short. A free slot ends the
    // search at once, whatever the ages before it.
    for (std::size_t i = 0; i < _numbers.size(); ++i) {
        if (!_numbers[i].live) {
            slot = i;
            break;
        }
        if (_numbers[i].age > _numbers[slot].age) slot = i;
    }
    bool unit = target->AsUnit() != nullptr;
    // The point is turned into screen coordinates once, here, so a number does not follow its
    // target or a later camera move.
    glm::vec3 over = target->transform().position();
    over.y += unit ? look.numberHeight : look.numberBaseHeight;
    _numbers[slot] = {engine::Ref<Damageable>(target), ToScreen(over), damage, 0, true};
    if (numbers[slot]) {
        // Blows on the enemy read warm; those the player's side takes, red.
        numbers[slot]->color =
            target->IsEnemy() ? engine::Color::Hex(0xffe066) : engine::Color::Hex(0xff5a4f);
        numbers[slot]->gameObject().SetActive(true);
    }
    ShowNumber(slot);
    _busy = true;
}

void BattleFeedback::ShowNumber(std::size_t slot) {
    if (!numbers[slot]) return;
    // Small blows still read as at least 1: 0.3 rounds to 0 and shows 1, while 12.5 shows 13. The
    // slot keeps the unrounded sum, so joined blows don't pile up rounding errors.
    long shown = std::max(1l, std::lround(_numbers[slot].damage));
    numbers[slot]->text = std::to_string(shown);
}

void BattleFeedback::UnitOnOnAnyUnitDead(Units::Unit* unit) {
    if (!unit || !unit->isEnemy || unit->coinsPerKill == 0 || coins.empty()) return;
    // Unlike the numbers, a coin in flight is never replaced: when all slots are live, this kill
    // shows no coin.
    for (std::size_t i = 0; i < _coins.size(); ++i) {
        if (_coins[i].live) continue;
        _coins[i] = {
            ToScreen(unit->transform().position() + glm::vec3(0, look.numberHeight / 2, 0)), 0,
            true};
        if (coins[i]) {
            coins[i]->gameObject().SetActive(true);
            // Placed at once, so the picture does not appear where its last flight ended.
            coins[i]->setPosition({_coins[i].from, 0});
        }
        _busy = true;
        return;
    }
}

void BattleFeedback::UnitOnOnAnyUnitAttack(Units::Unit* unit) {
    // Only units announced through OnBossSpawned are in this list; a blow from another unit passes
    // without a shake.
    for (const auto& boss : _bosses)
        if (boss == unit) {
            if (shake) shake->Shake(look.bossBlowShake.seconds, look.bossBlowShake.strength);
            return;
        }
}

void BattleFeedback::MeteorOnOnMeteorImpact(glm::vec3 where) {
    if (shake) shake->Shake(look.meteorShake.seconds, look.meteorShake.strength);
    for (const auto& effect : burst) {
        if (!effect) continue;
        auto& made = world().Instantiate(effect, where);
        // Multiplies the scale the template came with, so effects of different sizes keep their
        // proportions.
        made.setLocalScale(made.localScale() * look.burstScale);
        if (auto* timed = made.gameObject().GetComponent<TimedDestroy>())
            timed->lifetime = look.burstSeconds;
    }
}

void BattleFeedback::EnemyUnitSpawnerOnOnBossSpawned(Units::Unit* boss) {
    // References to bosses that are gone are dropped as a new one arrives, which keeps the list
    // from growing over a long battle.
    std::erase_if(_bosses, [](const engine::Ref<Units::Unit>& known) { return !known; });
    if (boss) _bosses.emplace_back(boss);
}

void BattleFeedback::UnitSpawnerOnOnPlayerUnitTypeSpawned(UnitType type) {
    auto index = static_cast<std::size_t>(type);
    // A negative type would turn into a huge index here, so this one bound rejects values on both
    // sides of the range.
    if (index >= buttonFlashes.size() || !buttonFlashes[index]) return;
    _flashLeft[index] = look.flashSeconds;
    _busy = true;
}

void BattleFeedback::GameManagerOnOnAfterStateChanged(GameState state) {
    if (state == GameState::Defeat && shake)
        shake->Shake(look.baseFallsShake.seconds, look.baseFallsShake.strength);
    // Effects left over from the last battle end here, not at its victory or defeat, so they can
    // play out over the result.
    if (state == GameState::Game) Clear();
}

void BattleFeedback::Update() {
    if (!_busy) return;
    // Scaled time: a paused battle holds its numbers and coins where they are.
    const float dt = engine::Time::deltaTime();
    // Worked out afresh each frame: a slot still showing after its step sets it, and the last one
    // to end lets Update go idle.
    bool busy = false;
    for (std::size_t i = 0; i < _numbers.size(); ++i) {
        Number& number = _numbers[i];
        if (!number.live) continue;
        number.age += dt;
        engine::Text* text = numbers[i].get();
        // Ending the slot before the divisions below keeps t under 1, and a numberSeconds of 0
        // never reaches them. A slot whose text is gone ends here too.
        if (number.age >= look.numberSeconds || !text) {
            number.live = false;
            number.target = {};
            if (text) text->gameObject().SetActive(false);
            continue;
        }
        busy = true;
        float t = number.age / look.numberSeconds;
        // Quick to rise, slowing; fading over the last half.
        float rise = look.numberRise * (1 - (1 - t) * (1 - t));
        text->rectTransform().setPosition({number.at.x, number.at.y + rise, 0});
        // At t = 0.75 the alpha is 0.5.
        text->color.a = t < 0.5f ? 1.f : 1 - (t - 0.5f) * 2;
    }
    // Read each frame, so coins in flight follow a counter that moves. Without one they head for
    // the screen point of the world's origin.
    const glm::vec2 landing =
        coinTarget ? glm::vec2(coinTarget->position()) : glm::vec2(ToScreen(glm::vec3(0)));
    for (std::size_t i = 0; i < _coins.size(); ++i) {
        Coin& coin = _coins[i];
        if (!coin.live) continue;
        coin.age += dt;
        engine::RectTransform* picture = coins[i].get();
        if (coin.age >= look.coinSeconds || !picture) {
            coin.live = false;
            if (picture) picture->gameObject().SetActive(false);
            continue;
        }
        busy = true;
        glm::vec2 top = coin.from + glm::vec2(0, look.coinPop);
        glm::vec2 at;
        // First the hop, slowing towards its top, then the flight, gathering speed: halfway in
        // time it has covered a quarter of the way. The flight is reached only with coinPopSeconds
        // <= age < coinSeconds, so its divisor is above 0.
        if (coin.age < look.coinPopSeconds) {
            float t = coin.age / look.coinPopSeconds;
            at = coin.from + (top - coin.from) * (1 - (1 - t) * (1 - t));
        } else {
            float t = (coin.age - look.coinPopSeconds) / (look.coinSeconds - look.coinPopSeconds);
            at = top + (landing - top) * (t * t);
        }
        picture->setPosition({at, 0});
    }
    for (std::size_t i = 0; i < _flashLeft.size(); ++i) {
        if (_flashLeft[i] <= 0) continue;
        // Unscaled time, unlike the numbers and coins: a flash fades even while the battle is
        // paused. The clamp makes the last step write an alpha of exactly 0 before the slot is
        // skipped.
        _flashLeft[i] = std::max(0.f, _flashLeft[i] - engine::Time::unscaledDeltaTime());
        if (buttonFlashes[i])
            buttonFlashes[i]->color.a = look.flashAlpha * _flashLeft[i] / look.flashSeconds;
        busy = busy || _flashLeft[i] > 0;
    }
    _busy = busy;
}

void BattleFeedback::Clear() {
    for (std::size_t i = 0; i < _numbers.size(); ++i) {
        // Resetting the record also lets go of its target, so a blow in the next battle cannot
        // join an old number.
        _numbers[i] = {};
        if (numbers[i]) numbers[i]->gameObject().SetActive(false);
    }
    for (std::size_t i = 0; i < _coins.size(); ++i) {
        _coins[i] = {};
        if (coins[i]) coins[i]->gameObject().SetActive(false);
    }
    for (std::size_t i = 0; i < _flashLeft.size(); ++i) {
        _flashLeft[i] = 0;
        if (buttonFlashes[i]) buttonFlashes[i]->color.a = 0;
    }
    _bosses.clear();
    _busy = false;
}

int BattleFeedback::LiveNumbers() const {
    return static_cast<int>(
        std::count_if(_numbers.begin(), _numbers.end(), [](const Number& n) { return n.live; }));
}

int BattleFeedback::LiveCoins() const {
    return static_cast<int>(
        std::count_if(_coins.begin(), _coins.end(), [](const Coin& c) { return c.live; }));
}

void BattleFeedback::OnDisable() {
    // The slots keep their contents; only the events stop arriving.
    for (auto& connection : _connections) connection.Disconnect();
}

}  // namespace Talgrove
