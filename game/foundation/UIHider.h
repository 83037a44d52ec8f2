#pragma once
#include "engine/Ref.h"
#include "engine/UI.h"
#include "game/foundation/UITransition.h"

namespace Talgrove::HCTalgroveCore {

// Fades the canvas group on its object between showAlpha and hideAlpha.
class UIHider : public UITransition {
public:
    UIHider() : UITransition(0.3f) {}
    float showAlpha = 1.f;
    float hideAlpha = 0.f;

protected:
    void Awake() override;
    void Apply() override;

private:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
};

}  // namespace Talgrove::HCTalgroveCore
