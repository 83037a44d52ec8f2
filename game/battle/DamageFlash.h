#pragma once
#include <span>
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
    // Read every frame of a flash: in the header's cache line.
    float _flashTime = 0.15f;
    engine::Color _flashColor = engine::Color::White();

    // Restarts the flash from full strength.
    void CallDamageFlash();

    bool IsFlashing() const { return static_cast<bool>(_damageFlashSequence); }

protected:
    void Awake() override;

private:
    using Renderers = std::span<const engine::Ref<engine::SpriteRenderer>>;
    void Init();
    engine::Routine DamageFlasher();
    void SetFlashColor(Renderers renderers) const;
    static void SetFlashAmount(Renderers renderers, float amount);

    // In object memory, beside the other components of the units.
    std::vector<engine::Ref<engine::SpriteRenderer>,
                engine::detail::ObjectAllocator<engine::Ref<engine::SpriteRenderer>>>
        _spriteRenderers;
    engine::Coroutine _damageFlashSequence;
};

}  // namespace Talgrove::Units
