/*
 * Stores material properties per renderer as id and value slots, and keeps enabled renderers
 * listed in their world. Setters and getters share one lookup, which tries a fixed inline array
 * before an overflow vector. Floats and colours are stored apart, so one id can hold both. Each
 * renderer remembers its index in the world's list, so it can leave without a search.
 */
#include "engine/SpriteRenderer.h"

#include <array>
#include <vector>

#include "engine/World.h"

namespace engine {

namespace {

// The slot of a property among the inline ones, then the list; none if unset.
template <class Inline, class List>
auto FindSlot(Inline& inline_, std::uint8_t count, List& more, std::uint32_t id)
    -> decltype(&inline_[0]) {
    for (std::size_t i = 0; i < count; ++i)
        if (inline_[i].id == id) return &inline_[i];
    for (auto& slot : more)
        if (slot.id == id) return &slot;
    return nullptr;
}

template <class Slot, std::size_t N>
Slot& FindOrAdd(std::array<Slot, N>& inline_, std::uint8_t& count, std::vector<Slot>& more,
                std::uint32_t id) {
    if (Slot* slot = FindSlot(inline_, count, more, id)) return *slot;
    // The vector grows only once all N inline slots are taken. Its growth can move earlier slots,
    // so use the returned reference at once.
    Slot& slot = count < N ? inline_[count++] : more.emplace_back();
    slot.id = id;
    return slot;
}

}  // namespace

void SpriteRenderer::SetFloat(MaterialProperty property, float value) {
    FindOrAdd(floats_, floatCount_, moreFloats_, property.id()).value = value;
}

float SpriteRenderer::GetFloat(MaterialProperty property, float fallback) const {
    const FloatSlot* slot = FindSlot(floats_, floatCount_, moreFloats_, property.id());
    return slot ? slot->value : fallback;
}

void SpriteRenderer::SetColor(MaterialProperty property, Color value) {
    FindOrAdd(colors_, colorCount_, moreColors_, property.id()).value = value;
}

Color SpriteRenderer::GetColor(MaterialProperty property, Color fallback) const {
    const ColorSlot* slot = FindSlot(colors_, colorCount_, moreColors_, property.id());
    return slot ? slot->value : fallback;
}

bool SpriteRenderer::HasProperty(MaterialProperty property) const {
    return FindSlot(floats_, floatCount_, moreFloats_, property.id()) ||
           FindSlot(colors_, colorCount_, moreColors_, property.id());
}

const std::vector<SpriteRenderer*>& SpriteRenderer::Listed(const World& world) {
    return world.spriteRenderers();
}
void SpriteRenderer::OnEnable() {
    auto& list = world().spriteRenderers();
    registrySlot_ = static_cast<std::uint32_t>(list.size());
    list.push_back(this);
}
void SpriteRenderer::OnDisable() {
    auto& list = world().spriteRenderers();
    // A stale index fails this check, so disabling a renderer that is no longer listed changes
    // nothing.
    if (registrySlot_ >= list.size() || list[registrySlot_] != this) return;
    // The last renderer fills the gap, so list order is not kept: removing B from [A, B, C] gives
    // [A, C], with C's index now 1.
    list[registrySlot_] = list.back();
    list[registrySlot_]->registrySlot_ = registrySlot_;
    list.pop_back();
}

}  // namespace engine
