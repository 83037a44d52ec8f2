#pragma once
#include "engine/Ref.h"
#include "engine/UI.h"
#include "foundation/UIElement.h"

namespace Talgrove::HCTalgroveCore {

// Fades the canvas group on its object between showAlpha and hideAlpha.
class UIHider : public UIElement {
public:
    bool isHidden = false;
    float showDelay = 0.5f;
    float showTime = 0.3f;
    bool useUnscaledTime = true;
    float showAlpha = 1.f;
    float hideAlpha = 0.f;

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

    engine::Ref<engine::CanvasGroup> _canvasGroup;
    float _showDelayTimer = 0.f;
    float _currentAlpha = 0.f;  // hide progress: 0 shown, 1 hidden
    float _alphaChangeSpeed = 0.f;
};

}  // namespace Talgrove::HCTalgroveCore
