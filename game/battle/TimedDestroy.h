#pragma once
#include "engine/Coroutine.h"
#include "engine/World.h"

namespace Talgrove {

// Removes its object a set time after it appears (effects, muzzle flashes).
class TimedDestroy : public engine::Behaviour {
public:
    float lifetime = 0.3f;

protected:
    void Start() override { StartCoroutine(RemoveLater()); }

private:
    engine::Routine RemoveLater() {
        co_await engine::WaitForSeconds(lifetime);
        world().Destroy(gameObject());
    }
};

}  // namespace Talgrove
