#pragma once
#include <functional>

#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// A countdown next to a button: drains a fill image and runs a callback at the end.
class ButtonCooldown : public engine::Behaviour {
public:
    engine::Ref<engine::Image> cooldownImage;
    float cooldownTime = 1;

    bool OnCooldown() const { return _onCooldown; }
    void Cooldown(std::function<void()> callback);

protected:
    void Start() override { _cooldown = cooldownTime; }

private:
    engine::Routine CooldownButton(std::function<void()> callback);

    float _cooldown = 0;
    bool _onCooldown = false;
};

}  // namespace Talgrove
