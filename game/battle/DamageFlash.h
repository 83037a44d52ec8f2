#pragma once
#include <vector>

#include "engine/Coroutine.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace Talgrove::Units {

// Tints every sprite of its object with a colour that fades out after a hit.
// The renderer's per-object properties are the sprites' own material copies,
// so one object's flash never shows on another.
class DamageFlash : public engine::Behaviour {
public:
    engine::Color _flashColor = engine::Color::White();
    float _flashTime = 0.15f;

    // Restarts the flash from full strength.
    void CallDamageFlash();

    bool IsFlashing() const { return static_cast<bool>(_damageFlashSequence); }

protected:
    void Awake() override;

private:
    void Init();
    engine::Routine DamageFlasher();
    void SetFlashColor() const;
    void SetFlashAmount(float amount) const;

    // The sprites, collected on awake.
    std::vector<engine::Ref<engine::SpriteRenderer>> _spriteRenderers;
    engine::Coroutine _damageFlashSequence;
};

}  // namespace Talgrove::Units
