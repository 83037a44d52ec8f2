#pragma once
#include <string>

#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove::Units {
class Unit;
}

namespace Talgrove::Core {

// The boss's entrance: a banner for a moment, then its own health bar at the
// top of the battle view for as long as it stands.
class BossBar : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::GameObject> healthBar;
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Text> nameText;
    float bannerSeconds = 2.5f;

    void Show(Units::Unit& boss, const std::string& name);
    bool Showing() const { return static_cast<bool>(_boss); }

protected:
    void Update() override;

private:
    engine::Ref<Units::Unit> _boss;
    float _maxHealth = 0;
    float _bannerLeft = 0;
};

// A base under attack says so: a warning that stays a moment after each hit.
class BaseAlarm : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> alarm;
    float showSeconds = 1.5f;

    void Raise();

protected:
    void Update() override;

private:
    float _left = 0;
};

}  // namespace Talgrove::Core
