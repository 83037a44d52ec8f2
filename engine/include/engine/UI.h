#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Graphic.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"

namespace engine {

// The UI widgets, and the walks over canvases that draw them and deliver
// taps to them.

class World;

namespace ui {

// GroupState and the kept draw lists: DrawList.h.
GroupState GroupsOf(const GameObject& object);

struct RaycastHit {
    Graphic* graphic = nullptr;  // the topmost graphic under the point
    Button* button = nullptr;    // the button that would take the tap, if any
};
// The topmost raycast target under a screen point, across canvases.
RaycastHit Raycast(const World& world, glm::vec2 screenPoint);
// Delivers a tap: the first button under the topmost target gets it if it is
// interactable; a target without a button swallows it.
void DeliverTap(World& world, glm::vec2 screenPoint);
// Canvases in tap order (topmost first) and draw order (reverse).
std::vector<Canvas*> CanvasesTopFirst(const World& world);
// The same into `out`, which keeps its capacity.
void CanvasesTopFirst(const World& world, std::vector<Canvas*>& out);
// Graphics of a canvas on active objects in draw order, skipping nested
// overriding canvases.
void CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out);

}  // namespace ui

}  // namespace engine
