#pragma once
#include <memory>
#include "engine/Event.h"
#include "game/foundation/GameContext.h"

#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "game/foundation/SavableValue.h"

namespace Talgrove::UI {

// The battle's speed toggle: 1x or 2x time scale, saved under "BattleSpeed"
// (text 1 or 2) and applied whenever a battle starts; a result screen and
// everything outside a battle run at 1x.
class BattleSpeed : public engine::Behaviour {
public:
    static BattleSpeed* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<BattleSpeed>();
    }
    // The time scale a running battle plays at when nothing holds it: the
    // chosen speed during a battle, 1 elsewhere. What freezes the battle
    // (a tutorial step, an ad) goes back to this.
    static float RunningTimeScale(engine::World& world);

    engine::Ref<engine::Button> speedButton;
    engine::Ref<engine::Text> speedText;    // "x1", "x2"
    engine::Ref<engine::Image> background;  // lit while the battle runs fast
    engine::Color normalColor = engine::Color::Hex(0x35507a);
    engine::Color fastColor = engine::Color::Hex(0xd9822b);

    int Speed() const { return _speed; }
    void Toggle();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void GameManagerOnOnAfterStateChanged(Managers::GameState state);
    void Show();

    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _speedSave;
    int _speed = 1;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _gameManagerOnOnAfterStateChanged;
};

}  // namespace Talgrove::UI
