#pragma once
#include <string>

#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove::SceneKit {

// Placement of a widget inside its parent: anchors, pivot, offset and size.
struct Place {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0};
    glm::vec2 size{100, 100};

    static Place Fill() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
    static Place At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        return {anchor, anchor, {0.5f, 0.5f}, position, size};
    }
};

engine::RectTransform& Rect(engine::GameObject& object);

// Every function builds unreleased objects; the scene load releases them.
engine::GameObject& Node(engine::World& world, const std::string& name, engine::Transform& parent,
                         const Place& place);
engine::Image& Panel(engine::World& world, const std::string& name, engine::Transform& parent,
                     const Place& place, engine::Color color, const std::string& sprite = "");
engine::Text& Label(engine::World& world, const std::string& name, engine::Transform& parent,
                    const Place& place, const std::string& text, float fontSize,
                    engine::Color color = engine::Color::White());

}  // namespace Talgrove::SceneKit
