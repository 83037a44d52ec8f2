#include "engine/SpriteRenderer.h"

namespace engine {

void SpriteRenderer::SetFloat(std::string_view name, float value) {
    auto it = floats_.find(name);
    if (it == floats_.end())
        floats_.emplace(std::string(name), value);
    else
        it->second = value;
}

float SpriteRenderer::GetFloat(std::string_view name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

void SpriteRenderer::SetColor(std::string_view name, Color value) {
    auto it = colors_.find(name);
    if (it == colors_.end())
        colors_.emplace(std::string(name), value);
    else
        it->second = value;
}

Color SpriteRenderer::GetColor(std::string_view name, Color fallback) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? fallback : it->second;
}

bool SpriteRenderer::HasProperty(std::string_view name) const {
    return floats_.count(name) > 0 || colors_.count(name) > 0;
}

}  // namespace engine
