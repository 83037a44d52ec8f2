#pragma once
#include <vector>

#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace Talgrove::Units {

// A hit-point bar that stays hidden until the first hit, then shows the
// remaining fraction as the fill's length and as "_Blend" on its sprites.
// It has nothing to do per frame, so it is not ticked.
class HPBar : public engine::Component {
public:
    engine::Ref<engine::GameObject> hpBar;
    // Scaled along x; its pivot is the bar's left end.
    engine::Ref<engine::Transform> barFill;

    // The hit points of a full bar; hides the bar.
    void Setup(float health);
    void UpdateHPBar(float health);

    float MaxHealth() const { return _maxHealth; }

protected:
    void Awake() override;

private:
    void Init();

    float _maxHealth = 0;
    std::vector<engine::Ref<engine::SpriteRenderer>> _spriteRenderers;
};

}  // namespace Talgrove::Units
