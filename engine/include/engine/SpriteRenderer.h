#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/MaterialProperty.h"

namespace engine {

// What a world sprite looks like; the renderer reads it, the game writes it.
// Material properties are per object (a flash amount, a fill, a tint) and
// are looked up by name by the renderer.
class SpriteRenderer : public Component {
public:
    // Rewritten four times a second on every part of every character (see
    // SpriteLayersQueueController): in the header's cache line.
    int sortingOrder = 0;

private:
    // A renderer carries a few properties (a flash amount and colour, a
    // fill): the first of each kind live inside it, so writing one every
    // frame touches nothing but the renderer; any more go to a list. The
    // floats come first, in the header's cache line: a hit flash writes its
    // amount on every sprite of a unit every frame.
    template <class Value>
    struct Slot {
        std::uint32_t id = 0;
        Value value{};
    };
    using FloatSlot = Slot<float>;
    using ColorSlot = Slot<Color>;
    static constexpr std::size_t kInlineFloats = 2;
    static constexpr std::size_t kInlineColors = 2;
    std::uint8_t floatCount_ = 0;
    std::uint8_t colorCount_ = 0;
    std::array<FloatSlot, kInlineFloats> floats_{};
    std::array<ColorSlot, kInlineColors> colors_{};

public:
    std::string sprite;
    Color color;
    bool flipX = false;
    // World units per sprite pixel; 0 uses the registry's default of 100 px per unit.
    float pixelsPerUnit = 0;

    // A float and a colour of one name are two properties.
    void SetFloat(MaterialProperty property, float value);
    float GetFloat(MaterialProperty property, float fallback = 0) const;
    void SetColor(MaterialProperty property, Color value);
    Color GetColor(MaterialProperty property, Color fallback = Color::White()) const;
    bool HasProperty(MaterialProperty property) const;

    // The enabled sprites on active objects of the world, in no set order:
    // what the renderer draws, without a search.
    static const std::vector<SpriteRenderer*>& Listed(const World& world);

protected:
    // The renderer draws what is listed: enabled sprites on active objects.
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<FloatSlot> moreFloats_;
    std::vector<ColorSlot> moreColors_;
    std::uint32_t registrySlot_ = 0;  // its place in the world's list while listed
};

}  // namespace engine
