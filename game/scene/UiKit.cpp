/*
 * Creates UI objects under a parent and sets their placement. Panel and Label both go through Node
 * for the object and its rect, then add one component to what it returns.
 */
#include "game/scene/UiKit.h"

namespace Talgrove::SceneKit {

// The cast is unchecked, so the object's transform must really be a RectTransform; Node relies on
// CreateUIObject for that. With a plain transform the behaviour is undefined.
engine::RectTransform& Rect(engine::GameObject& object) {
    return static_cast<engine::RectTransform&>(object.transform());
}

engine::GameObject& Node(engine::World& world, const std::string& name, engine::Transform& parent,
                         const Place& place) {
    // The object is attached to its parent at creation, before its anchors and offsets, which are
    // relative to that parent.
    auto& object = world.CreateUIObject(name, &parent);
    auto& rect = Rect(object);
    rect.setAnchors(place.anchorMin, place.anchorMax);
    rect.setPivot(place.pivot);
    rect.setAnchoredPosition(place.position);
    rect.setSizeDelta(place.size);
    return object;
}

engine::Image& Panel(engine::World& world, const std::string& name, engine::Transform& parent,
                     const Place& place, engine::Color color, const std::string& sprite) {
    auto& image = Node(world, name, parent, place).AddComponent<engine::Image>();
    image.color = color;
    image.sprite = sprite;
    return image;
}

engine::Text& Label(engine::World& world, const std::string& name, engine::Transform& parent,
                    const Place& place, const std::string& text, float fontSize,
                    engine::Color color) {
    auto& label = Node(world, name, parent, place).AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

}  // namespace Talgrove::SceneKit
