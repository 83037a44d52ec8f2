/*
 * Keeps one process-wide map from sprite id to native size; registering an id again replaces its
 * size, and an unknown id is answered with 100 by 100.
 */
#include "engine/SpriteRegistry.h"

namespace engine {

SpriteRegistry& SpriteRegistry::Instance() {
    static SpriteRegistry registry;
    return registry;
}
void SpriteRegistry::Register(std::string id, glm::vec2 nativeSize) {
    sizes_[std::move(id)] = nativeSize;
}
bool SpriteRegistry::Has(std::string_view id) const {
    return sizes_.count(std::string(id)) > 0;
}
glm::vec2 SpriteRegistry::NativeSize(std::string_view id) const {
    auto it = sizes_.find(std::string(id));
    return it == sizes_.end() ? glm::vec2(100, 100) : it->second;
}

}  // namespace engine
