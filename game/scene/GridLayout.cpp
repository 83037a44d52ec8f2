/*
 * Pins each active rect child to its parent's top left corner and offsets it by column and row,
 * noting the hierarchy version that Update compares.
 */
#include "game/scene/GridLayout.h"

#include "engine/UI.h"

namespace Talgrove::SceneKit {

void GridLayout::Arrange() {
    _arrangedAt = world().hierarchyVersion();
    int index = 0;
    for (engine::Transform* child : transform().children()) {
        auto* rect = dynamic_cast<engine::RectTransform*>(child);
        // Skipped children do not advance the index, so later ones close the gap.
        if (!rect || !child->gameObject().activeSelf()) continue;
        int column = index % columns;
        int row = index / columns;
        // Rows go downwards: with 2 columns, cells of 100 and no spacing, index 3 lands at (100,
        // -100).
        glm::vec2 at{column * (cellSize.x + spacing.x), -row * (cellSize.y + spacing.y)};
        // Only real moves mark the transform changed.
        if (rect->anchorMin() != glm::vec2(0, 1) || rect->anchorMax() != glm::vec2(0, 1))
            rect->setAnchors({0, 1}, {0, 1});
        if (rect->pivot() != glm::vec2(0, 1)) rect->setPivot({0, 1});
        if (rect->sizeDelta() != cellSize) rect->setSizeDelta(cellSize);
        if (rect->anchoredPosition() != at) rect->setAnchoredPosition(at);
        ++index;
    }
}

}  // namespace Talgrove::SceneKit
