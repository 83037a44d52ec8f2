#pragma once
#include <array>
#include <cstdint>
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
    // The sprites' life tokens and properties, before a frame of the flash
    // writes them.
    void PrefetchForRoutines() override;

private:
    using Renderers = std::span<const engine::Ref<engine::SpriteRenderer>>;
    void Init();
    Renderers SpriteRenderers() const;
    engine::Routine DamageFlasher();
    void SetFlashColor(Renderers renderers) const;
    static void SetFlashAmount(Renderers renderers, float amount);

    // The sprites, collected on awake. A unit has a handful: they are kept
    // inside the component, in the four lines the resume pass fetches ahead
    // of its flash; more than that go to a list of their own.
    static constexpr std::size_t kInlineRenderers = 8;
    std::uint8_t _spriteRendererCount = 0;
    std::array<engine::Ref<engine::SpriteRenderer>, kInlineRenderers> _spriteRenderers;
    engine::Coroutine _damageFlashSequence;
    std::vector<engine::Ref<engine::SpriteRenderer>> _moreSpriteRenderers;  // every sprite, when there are more
};

}  // namespace Talgrove::Units
