#include "engine/SpriteRenderer.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

class PropertyNames {
public:
    std::uint32_t Intern(std::string_view name) {
        std::lock_guard lock(mutex_);
        if (auto found = ids_.find(name); found != ids_.end()) return found->second;
        auto id = static_cast<std::uint32_t>(names_.size());
        names_.emplace_back(name);
        ids_.emplace(names_.back(), id);
        return id;
    }
    const std::string& Name(std::uint32_t id) {
        std::lock_guard lock(mutex_);
        return names_.at(id);
    }

private:
    std::mutex mutex_;
    std::deque<std::string> names_;  // stable: the map's keys point into it
    std::unordered_map<std::string_view, std::uint32_t, NameHash, std::equal_to<>> ids_;
};

// Never destroyed: statics in other files may name properties at exit.
PropertyNames& Names() {
    static auto* names = new PropertyNames;
    return *names;
}

}  // namespace

MaterialProperty::MaterialProperty(std::string_view name) : id_(Names().Intern(name)) {}

const std::string& MaterialProperty::name() const { return Names().Name(id_); }

const SpriteRenderer::Slot* SpriteRenderer::Find(std::uint32_t id, bool isColor) const {
    for (std::size_t i = 0; i < inlineCount_; ++i)
        if (inline_[i].id == id && inline_[i].isColor == isColor) return &inline_[i];
    for (const Slot& slot : more_)
        if (slot.id == id && slot.isColor == isColor) return &slot;
    return nullptr;
}

SpriteRenderer::Slot* SpriteRenderer::Find(std::uint32_t id, bool isColor) {
    return const_cast<Slot*>(static_cast<const SpriteRenderer*>(this)->Find(id, isColor));
}

SpriteRenderer::Slot& SpriteRenderer::Insert(std::uint32_t id, bool isColor) {
    Slot& slot = inlineCount_ < kInlineSlots ? inline_[inlineCount_++] : more_.emplace_back();
    slot.id = id;
    slot.isColor = isColor;
    return slot;
}

void SpriteRenderer::SetFloat(MaterialProperty property, float value) {
    Slot* slot = Find(property.id(), false);
    if (!slot) slot = &Insert(property.id(), false);
    slot->value.r = value;
}

float SpriteRenderer::GetFloat(MaterialProperty property, float fallback) const {
    const Slot* slot = Find(property.id(), false);
    return slot ? slot->value.r : fallback;
}

void SpriteRenderer::SetColor(MaterialProperty property, Color value) {
    Slot* slot = Find(property.id(), true);
    if (!slot) slot = &Insert(property.id(), true);
    slot->value = value;
}

Color SpriteRenderer::GetColor(MaterialProperty property, Color fallback) const {
    const Slot* slot = Find(property.id(), true);
    return slot ? slot->value : fallback;
}

bool SpriteRenderer::HasProperty(MaterialProperty property) const {
    return Find(property.id(), false) || Find(property.id(), true);
}

}  // namespace engine
