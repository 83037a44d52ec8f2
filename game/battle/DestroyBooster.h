#pragma once
#include <string_view>

#include "engine/World.h"

namespace Talgrove {

// Removes the booster when its hide clip ends ("DestroyGO").
class DestroyBooster : public engine::Component {
public:
    void DestroyGO() { world().Destroy(gameObject()); }

protected:
    void OnAnimationEvent(std::string_view function) override {
        if (function == "DestroyGO") DestroyGO();
    }
};

}  // namespace Talgrove
