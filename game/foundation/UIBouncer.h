#pragma once
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace Talgrove::HCTalgroveCore {

// A periodic pulse of the rectangle's scale: a bump during the first 75 % of
// each bounceTime cycle, rest at scale 1 for the remainder.
class UIBouncer : public engine::Behaviour {
public:
    bool isBouncing = true;
    float bounceTime = 0.5f;
    float bounceKoef = 0.05f;
    bool useUnscaledTime = true;

    // Gates the pulse: a stopped bouncer rests at scale 1 and restarts its cycle.
    bool IsBouncing() const { return isBouncing; }
    void SetIsBouncing(bool bouncing) { isBouncing = bouncing; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> _rectTransform;
    bool _isGrowing = true;
    float _bounceProgress = 0.f;
    float _bounceSpeed = 0.f;
};

}  // namespace Talgrove::HCTalgroveCore
