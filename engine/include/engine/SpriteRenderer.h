#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Sprite.h"

namespace engine {

// What a world sprite looks like; the renderer reads it, the game writes it.
// Material properties are per object (a flash amount, a fill, a tint) and
// are looked up by name by the renderer.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color;
    int sortingOrder = 0;
    bool flipX = false;
    // World units per sprite pixel; 0 uses the registry's default of 100 px per unit.
    float pixelsPerUnit = 0;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0) const;
    void SetColor(std::string_view name, Color value);
    Color GetColor(std::string_view name, Color fallback = Color::White()) const;
    bool HasProperty(std::string_view name) const;
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
};

// An orthographic camera: orthographicSize is half the visible height in
// world units. The renderer draws through the first enabled camera.
class Camera : public Component {
public:
    float orthographicSize = 5;
    Color background = Color::Hex(0x7ec8e3);
};

}  // namespace engine
