#include "game/flow/BattleSpeed.h"

#include "engine/Time.h"
#include "game/flow/GameManager.h"

namespace Talgrove::UI {

using Managers::GameManager;
using Managers::GameState;

namespace {
bool InBattle() {
    auto* manager = GameManager::Instance();
    return manager && manager->State() == GameState::Game;
}
}  // namespace

float BattleSpeed::RunningTimeScale() {
    return _instance && InBattle() ? static_cast<float>(_instance->_speed) : 1.f;
}

void BattleSpeed::Awake() {
    _instance = engine::Ref<BattleSpeed>(this);
    _speedSave = std::make_unique<HCTalgroveCore::SavableValue<int>>("BattleSpeed", 1);
    // Anything but 2 in the store is the normal speed.
    _speed = _speedSave->Value() == 2 ? 2 : 1;
}

void BattleSpeed::OnEnable() {
    GameManager::OnAfterStateChanged.Add(this, &BattleSpeed::GameManagerOnOnAfterStateChanged);
}

void BattleSpeed::Start() {
    engine::Ref<BattleSpeed> self(this);
    if (speedButton)
        speedButton->onClick.AddListener([self] {
            if (self) self->Toggle();
        });
    Show();
}

void BattleSpeed::Toggle() {
    _speed = _speed == 2 ? 1 : 2;
    _speedSave->SetValue(_speed);
    // A frozen or paused battle takes the new speed when it goes on.
    if (InBattle() && engine::Time::timeScale() > 0)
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
    GameManager::OnAfterStateChanged.Remove(this, &BattleSpeed::GameManagerOnOnAfterStateChanged);
}

}  // namespace Talgrove::UI
