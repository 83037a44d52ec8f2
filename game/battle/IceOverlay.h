#pragma once
#include <string_view>
#include <vector>

#include "engine/Animator.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace Talgrove::Units {

// Shows the ice sprites while the ice animator plays its frozen clip; the
// clips announce themselves with "IceOn" and "IceOff" when they start. Once
// the ice is hidden the animator is switched off until the unit freezes
// again, so a thawed army costs no animation work.
class IceOverlay : public engine::Component {
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers;

    bool Shown() const { return _shown; }

protected:
    void OnAnimationEvent(std::string_view function) override {
        if (function == "IceOn") Show(true);
        if (function == "IceOff") {
            Show(false);
            if (auto* animator = GetComponent<engine::Animator>()) animator->setEnabled(false);
        }
    }

private:
    void Show(bool shown) {
        _shown = shown;
        for (const auto& renderer : renderers)
            if (renderer) renderer->setEnabled(shown);
    }

    bool _shown = false;
};

}  // namespace Talgrove::Units
