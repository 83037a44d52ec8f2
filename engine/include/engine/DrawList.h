#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class Graphic;
class Canvas;
class CanvasGroup;
class Button;

namespace ui {

// Product of the canvas groups above (and on) an object, honouring
// ignoreParentGroups.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// The graphics of a canvas in draw order with what a draw or a tap asks of
// each that depends on the canvas's tree alone: the button on its object and
// the canvas groups on its path up to the canvas (the first of each object,
// nearest first).
struct DrawList {
    struct Item {
        Graphic* graphic;
        Button* button;                        // the first on the graphic's object, if any
        std::uint32_t groupsBegin, groupsEnd;  // in groups
    };
    std::vector<Item> items;
    std::vector<const CanvasGroup*> groups;
    // The groups above the canvas, as they stood at the last DrawListOf.
    GroupState above;
    // GroupsOf(item.graphic->gameObject()), from the kept path and `above`.
    GroupState Groups(const Item& item) const;
};

// A canvas's graphics (active objects only, skipping nested overriding
// canvases) as a draw list, kept by the canvas until its trees change
// (World::hierarchyVersion) or a nested canvas starts or stops drawing on
// its own; valid until then.
const DrawList& DrawListOf(const Canvas& canvas);

}  // namespace ui
}  // namespace engine
