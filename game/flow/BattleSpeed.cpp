/*
 * Holds a speed of 1 or 2 and puts it on the engine's time scale when the state turns to Game; a
 * change to another state sets the scale to 1. A tap runs Toggle, which flips the speed, saves it,
 * applies it if a battle is moving and redraws the label and background.
 */
#include "game/flow/BattleSpeed.h"

#include "engine/Time.h"
#include "game/flow/GameManager.h"

namespace Talgrove::UI {

using Managers::GameManager;
using Managers::GameState;

namespace {
bool InBattle(engine::World& world) {
    auto* manager = GameManager::Instance(world);
    return manager && manager->State() == GameState::Game;
}
}  // namespace

// Works from the chosen speed, not the current time scale, so the answer holds even while the
// scale is 0. No instance, no manager or a state other than Game gives 1.
float BattleSpeed::RunningTimeScale(engine::World& world) {
    auto* speed = Instance(world);
    return speed && InBattle(world) ? static_cast<float>(speed->_speed) : 1.f;
}

void BattleSpeed::Awake() {
    GameContext::Of(world()).SetInstance(this);
    _speedSave = std::make_unique<HCTalgroveCore::SavableValue<int>>("BattleSpeed", 1);
    // Anything but 2 in the store is the normal speed.
    _speed = _speedSave->Value() == 2 ? 2 : 1;
}

void BattleSpeed::OnEnable() {
    _gameManagerOnOnAfterStateChanged = GameManager::OnAfterStateChanged(world()).Connect(
        this, &BattleSpeed::GameManagerOnOnAfterStateChanged);
}

void BattleSpeed::Start() {
    engine::Ref<BattleSpeed> self(this);
    if (speedButton)
        speedButton->onClick.AddListener([self] {
            // OnDisable does not remove this listener, so each tap tests the Ref before using it.
            if (self) self->Toggle();
        });
    Show();
}

void BattleSpeed::Toggle() {
    _speed = _speed == 2 ? 1 : 2;
    _speedSave->SetValue(_speed);
    // A frozen or paused battle takes the new speed when it goes on.
    if (InBattle(world()) && engine::Time::timeScale() > 0)
        engine::Time::setTimeScale(static_cast<float>(_speed));
    Show();
}

void BattleSpeed::Show() {
    if (speedText) speedText->text = _speed == 2 ? "x2" : "x1";
    if (background) background->color = _speed == 2 ? fastColor : normalColor;
}

void BattleSpeed::GameManagerOnOnAfterStateChanged(GameState state) {
    engine::Time::setTimeScale(state == GameState::Game ? static_cast<float>(_speed) : 1.f);
}

void BattleSpeed::OnDisable() {
    _gameManagerOnOnAfterStateChanged.Disconnect();
}

}  // namespace Talgrove::UI
