#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

namespace engine {

// Sprite ids and their native sizes in pixels. Drawing looks the pixels up
// by id; the logic only needs the sizes (an image at its native size).
class SpriteRegistry {
public:
    static SpriteRegistry& Instance();
    void Register(std::string id, glm::vec2 nativeSize);
    bool Has(std::string_view id) const;
    // A sprite nobody registered measures 100 by 100.
    glm::vec2 NativeSize(std::string_view id) const;
    void Clear() { sizes_.clear(); }

private:
    std::unordered_map<std::string, glm::vec2> sizes_;
};

// Registers every "<id>.svg" in the folder with the native size of its root
// <svg> (width and height, else the viewBox), so logic knows sizes headless.
// Files whose size cannot be read are skipped with a warning.
void LoadSpriteSizes(const std::filesystem::path& spriteDir);

}  // namespace engine
