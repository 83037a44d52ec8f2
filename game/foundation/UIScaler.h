#pragma once
#include <glm/glm.hpp>

#include "engine/Ref.h"
#include "engine/UI.h"
#include "foundation/UIElement.h"

namespace Talgrove::HCTalgroveCore {

// Scales its rectangle between minScale and maxScale, overshooting while it shows.
class UIScaler : public UIElement {
public:
    bool isHidden = false;
    float showDelay = 0.5f;
    float showTime = 0.5f;
    glm::vec3 minScale{0.f, 0.f, 0.f};
    glm::vec3 maxScale{1.f, 1.f, 1.f};
    float bounceKoef = 0.4f;
    bool useUnscaledTime = true;

    void Show() override;
    void Hide() override;
    void ShowInstantly() override;
    void HideInstantly() override;
    void SetHidden(bool hidden) { isHidden = hidden; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Apply();

    engine::Ref<engine::RectTransform> _rectTransform;
    float _showDelayTimer = 0.f;
    float _showProgress = 0.f;  // hide progress: 0 shown, 1 hidden
    float _showSpeed = 0.f;
};

}  // namespace Talgrove::HCTalgroveCore
