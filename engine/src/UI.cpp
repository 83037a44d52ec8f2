#include "engine/UI.h"

#include <utility>

#include "engine/World.h"

namespace engine {

namespace ui {

namespace {

// Folds a group into the state of those nearer the object; false when the
// groups farther up no longer count.
bool Fold(GroupState& state, const CanvasGroup& group) {
    if (!group.enabled()) return true;
    state.alpha *= group.alpha;
    state.interactable = state.interactable && group.interactable;
    state.blocksRaycasts = state.blocksRaycasts && group.blocksRaycasts;
    return !group.ignoreParentGroups;
}

// The groups on `at` and up from it.
GroupState GroupsFrom(const Transform* at) {
    GroupState state;
    for (; at; at = at->parent()) {
        const auto* group = at->gameObject().GetComponent<CanvasGroup>();
        if (group && !Fold(state, *group)) break;
    }
    return state;
}

}  // namespace

GroupState GroupsOf(const GameObject& object) {
    return GroupsFrom(&object.transform());
}

namespace {

using Nested = std::vector<std::pair<const Canvas*, bool>>;

// Adds the graphics under `at` on active objects to `list`, skipping nested
// overriding canvases. `path` holds the canvas groups from the canvas down to
// `at`'s parent, farthest first.
void CollectDrawList(const Transform& at, bool isRoot, DrawList& list,
                     std::vector<const CanvasGroup*>& path, Nested& nested) {
    const GameObject& object = at.gameObject();
    if (!object.activeInHierarchy()) return;
    if (!isRoot) {
        if (const auto* canvas = object.GetComponent<Canvas>()) {
            nested.emplace_back(canvas, canvas->overrideSorting);
            if (canvas->overrideSorting) return;
        }
    }
    const auto* group = object.GetComponent<CanvasGroup>();
    if (group) path.push_back(group);
    Button* button = nullptr;
    bool buttonLooked = false;
    for (const auto& component : object.components()) {
        auto* graphic = detail::CachedCast<Graphic>(component.get());
        if (!graphic) continue;
        if (!buttonLooked) button = object.GetComponent<Button>(), buttonLooked = true;
        auto begin = std::uint32_t(list.groups.size());
        list.groups.insert(list.groups.end(), path.rbegin(), path.rend());
        list.items.push_back({graphic, button, begin, std::uint32_t(list.groups.size())});
    }
    for (const Transform* child : at.children()) CollectDrawList(*child, false, list, path, nested);
    if (group) path.pop_back();
}

}  // namespace

GroupState DrawList::Groups(const Item& item) const {
    // As GroupsOf walks up from the object.
    GroupState state;
    for (std::uint32_t i = item.groupsBegin; i < item.groupsEnd; ++i)
        if (!Fold(state, *groups[i])) return state;
    state.alpha *= above.alpha;
    state.interactable = state.interactable && above.interactable;
    state.blocksRaycasts = state.blocksRaycasts && above.blocksRaycasts;
    return state;
}

void CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out) {
    for (const auto& item : DrawListOf(canvas).items) out.push_back(item.graphic);
}

const DrawList& DrawListOf(const Canvas& canvas) {
    // A nested canvas's overrideSorting is a plain field: checked each time.
    bool fresh = canvas.drawListVersion_ == canvas.world().hierarchyVersion();
    for (const auto& [nested, overriding] : canvas.drawListNested_)
        fresh = fresh && nested->overrideSorting == overriding;
    if (!fresh) {
        DrawList& list = canvas.drawList_;
        list.items.clear();
        list.groups.clear();
        canvas.drawListNested_.clear();
        static thread_local std::vector<const CanvasGroup*> path;  // empty between walks
        path.clear();
        CollectDrawList(canvas.transform(), true, list, path, canvas.drawListNested_);
        canvas.drawListVersion_ = canvas.world().hierarchyVersion();
    }
    // Groups on plain objects above the canvas come and go without moving the
    // version: walked at each ask, never kept.
    canvas.drawList_.above = GroupsFrom(canvas.transform().parent());
    return canvas.drawList_;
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
        for (std::size_t j = i; j > 0 && above(out[j], out[j - 1]); --j)
            std::swap(out[j], out[j - 1]);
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
    CanvasesTopFirst(world, canvases);
    for (Canvas* canvas : canvases) {
        const DrawList& list = DrawListOf(*canvas);
        for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
            Graphic* graphic = it->graphic;
            if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
            if (!graphic->rectTransform().WorldRect().Contains(point)) continue;
            if (!list.Groups(*it).blocksRaycasts) continue;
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
    Button* button = hit.button;
    if (!button) return;
    if (button->IsInteractable()) {
        button->Press(world.time().unscaledTime);
        world.Guard([&] { button->onClick.Invoke(); });
    } else if (!button->interactable && GroupsOf(button->gameObject()).interactable) {
        // A screen that takes no taps as a whole (one fading) refuses nothing.
        button->Press(world.time().unscaledTime);
        world.Guard([&] { button->onRefused.Invoke(); });
    }
}

}  // namespace ui

}  // namespace engine
