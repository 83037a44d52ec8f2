/*
 * Keeps a root canvas's transform scaled by its scale factor, and walks up the parents to find the
 * root canvas and the sorting order that applies.
 */
#include "engine/Canvas.h"

#include "engine/World.h"

namespace engine {

void Canvas::setScaleFactor(float factor) {
    // Zero, negative and NaN factors all fail the test and become 1.
    scaleFactor_ = factor > 0 ? factor : 1;
    ++detail::placementVersion;  // the root's rectangle
    if (isRootCanvas()) transform().setLocalScale({scaleFactor_, scaleFactor_, 1});
}

void Canvas::Awake() {
    if (isRootCanvas()) transform().setLocalScale({scaleFactor_, scaleFactor_, 1});
    world().RegisterCanvas(this);
}
void Canvas::OnDestroy() {
    world().UnregisterCanvas(this);
}

bool Canvas::isRootCanvas() const {
    for (Transform* at = transform().parent(); at; at = at->parent())
        if (at->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* at = transform().parent(); at; at = at->parent())
        if (auto* canvas = at->gameObject().GetComponent<Canvas>()) root = canvas;
    return root;
}

int Canvas::effectiveSortingOrder() const {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    // The nearest canvas above answers, asking its own parents in turn: under one that overrides
    // with 5, below a root of 0, the result is 5.
    for (Transform* at = transform().parent(); at; at = at->parent())
        if (auto* canvas = at->gameObject().GetComponent<Canvas>())
            return canvas->effectiveSortingOrder();
    return sortingOrder;
}

}  // namespace engine
