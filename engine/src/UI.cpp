#include "engine/UI.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

namespace ui {

GroupState GroupsOf(const GameObject& object) {
    GroupState state;
    for (const Transform* at = &object.transform(); at; at = at->parent()) {
        const auto* group = at->gameObject().GetComponent<CanvasGroup>();
        if (!group || !group->enabled()) continue;
        state.alpha *= group->alpha;
        state.interactable = state.interactable && group->interactable;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        if (group->ignoreParentGroups) break;
    }
    return state;
}

namespace {

void Collect(const Transform& at, std::vector<Graphic*>& out, bool includeInactive, bool isRoot) {
    const GameObject& object = at.gameObject();
    if (!includeInactive && !object.activeInHierarchy()) return;
    if (!isRoot) {
        if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->overrideSorting)
            return;  // drawn as a canvas of its own
    }
    for (const auto& component : object.components())
        if (auto* graphic = detail::CachedCast<Graphic>(component.get())) out.push_back(graphic);
    for (const Transform* child : at.children()) Collect(*child, out, includeInactive, false);
}

}  // namespace

void CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out, bool includeInactive) {
    Collect(canvas.transform(), out, includeInactive, true);
}

void CanvasesTopFirst(const World& world, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* canvas : world.canvases()) {
        if (!canvas->isActiveAndEnabled()) continue;
        if (canvas->isRootCanvas() || canvas->overrideSorting) out.push_back(canvas);
    }
    // A stable insertion sort: a scene has a handful of canvases, and
    // std::stable_sort would ask for a buffer on every tap and raycast.
    auto above = [](const Canvas* a, const Canvas* b) {
        int oa = a->effectiveSortingOrder(), ob = b->effectiveSortingOrder();
        if (oa != ob) return oa > ob;
        return a->creationIndex() > b->creationIndex();
    };
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && above(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

std::vector<Canvas*> CanvasesTopFirst(const World& world) {
    std::vector<Canvas*> result;
    CanvasesTopFirst(world, result);
    return result;
}

RaycastHit Raycast(const World& world, glm::vec2 point) {
    // Kept between calls: the tutorial asks every frame whether its
    // highlighted button can be tapped, and an idle frame allocates nothing.
    static thread_local std::vector<Canvas*> canvases;
    static thread_local std::vector<Graphic*> graphics;
    CanvasesTopFirst(world, canvases);
    for (Canvas* canvas : canvases) {
        graphics.clear();
        CollectGraphics(*canvas, graphics);
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
            Graphic* graphic = *it;
            if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
            if (!graphic->rectTransform().WorldRect().Contains(point)) continue;
            if (!GroupsOf(graphic->gameObject()).blocksRaycasts) continue;
            RaycastHit hit;
            hit.graphic = graphic;
            for (Transform* at = &graphic->transform(); at; at = at->parent()) {
                if (auto* button = at->gameObject().GetComponent<Button>();
                    button && button->isActiveAndEnabled()) {
                    hit.button = button;
                    break;
                }
            }
            return hit;
        }
    }
    return {};
}

void DeliverTap(World& world, glm::vec2 point) {
    RaycastHit hit = Raycast(world, point);
    if (hit.button && hit.button->IsInteractable()) {
        Button* button = hit.button;
        world.Guard([&] { button->onClick.Invoke(); });
    }
}

}  // namespace ui

}  // namespace engine
