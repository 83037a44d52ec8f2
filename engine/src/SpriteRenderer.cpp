#include "engine/SpriteRenderer.h"

#include <deque>
#include <mutex>
#include <unordered_map>

#include "engine/World.h"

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

namespace {

// The slot of a property among the inline ones, then the list; none if unset.
template <class Inline, class List>
auto FindSlot(Inline& inline_, std::uint8_t count, List& more, std::uint32_t id) -> decltype(&inline_[0]) {
    for (std::size_t i = 0; i < count; ++i)
        if (inline_[i].id == id) return &inline_[i];
    for (auto& slot : more)
        if (slot.id == id) return &slot;
    return nullptr;
}

template <class Slot, std::size_t N>
Slot& FindOrAdd(std::array<Slot, N>& inline_, std::uint8_t& count, std::vector<Slot>& more, std::uint32_t id) {
    if (Slot* slot = FindSlot(inline_, count, more, id)) return *slot;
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

namespace {
// By world; a world's list is empty once its objects are gone (they leave
// it in OnDisable), so a world made later at the same address starts empty.
template <class T>
std::unordered_map<const World*, std::vector<T*>>& Lists() {
    static std::unordered_map<const World*, std::vector<T*>> lists;
    return lists;
}
}  // namespace

const std::vector<SpriteRenderer*>& SpriteRenderer::Listed(const World& world) {
    return Lists<SpriteRenderer>()[&world];
}
void SpriteRenderer::OnEnable() {
    auto& list = Lists<SpriteRenderer>()[&world()];
    registrySlot_ = static_cast<std::uint32_t>(list.size());
    list.push_back(this);
}
void SpriteRenderer::OnDisable() {
    auto& list = Lists<SpriteRenderer>()[&world()];
    if (registrySlot_ >= list.size() || list[registrySlot_] != this) return;
    list[registrySlot_] = list.back();
    list[registrySlot_]->registrySlot_ = registrySlot_;
    list.pop_back();
}

const std::vector<Camera*>& Camera::Listed(const World& world) { return Lists<Camera>()[&world]; }
void Camera::OnEnable() { Lists<Camera>()[&world()].push_back(this); }
void Camera::OnDisable() { std::erase(Lists<Camera>()[&world()], this); }

}  // namespace engine
