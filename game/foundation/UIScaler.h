#pragma once
#include <glm/glm.hpp>

#include "engine/Ref.h"
#include "engine/UI.h"
#include "game/foundation/UITransition.h"

namespace Talgrove::HCTalgroveCore {

// Scales its rectangle between minScale and maxScale, overshooting while it shows.
class UIScaler : public UITransition {
public:
    UIScaler() : UITransition(0.5f) {}
    glm::vec3 minScale{0.f, 0.f, 0.f};
    glm::vec3 maxScale{1.f, 1.f, 1.f};
    float bounceKoef = 0.4f;

protected:
    void Awake() override;
    void Apply() override;

private:
    engine::Ref<engine::RectTransform> _rectTransform;
};

}  // namespace Talgrove::HCTalgroveCore
