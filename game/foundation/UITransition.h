#pragma once
#include "game/foundation/UIElement.h"

namespace Talgrove::HCTalgroveCore {

// An element that moves between shown and hidden over showTime, once
// showDelay of game time has passed since it woke; a kind only says what
// its progress looks like (Apply).
class UITransition : public UIElement {
public:
    bool isHidden = false;
    float showDelay = 0.5f;
    float showTime;
    bool useUnscaledTime = true;

    void Show() override { isHidden = false; }
    void Hide() override { isHidden = true; }
    void ShowInstantly() override;
    void HideInstantly() override;
    void SetHidden(bool hidden) { isHidden = hidden; }

protected:
    explicit UITransition(float defaultShowTime) : showTime(defaultShowTime) {}
    void Update() override;
    // Draws the progress; called after every step and every instant change.
    virtual void Apply() = 0;
    // Called by a kind's Awake once it found what it animates.
    void Begin(float progressPerSecond);
    float hideProgress() const { return _hideProgress; }  // 0 shown, 1 hidden

private:
    float _showDelayTimer = 0.f;
    float _hideProgress = 0.f;
    float _speed = 0.f;
};

}  // namespace Talgrove::HCTalgroveCore
