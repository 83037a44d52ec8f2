#include "engine/UI.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

// ---------------------------------------------------------------- rect transform

bool RectTransform::IsRootCanvas() const {
    if (parent() && detail::CachedCast<const RectTransform>(parent())) return false;
    return gameObject().GetComponent<Canvas>() != nullptr;
}

Rect RectTransform::ParentRect() const {
    if (auto* parentRect = detail::CachedCast<const RectTransform>(parent())) return parentRect->rect();
    return {};
}

void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    markChanged();
}

Rect RectTransform::rect() const {
    glm::vec2 size;
    glm::vec2 pivot = pivot_;
    if (IsRootCanvas()) {
        const auto& app = gameObject().world().application();
        float factor = gameObject().GetComponent<Canvas>()->scaleFactor();
        size = glm::vec2(app.screenWidth, app.screenHeight) / factor;
        pivot = {0.5f, 0.5f};
    } else {
        Rect parentRect = ParentRect();
        size = glm::vec2(parentRect.width, parentRect.height) * (anchorMax_ - anchorMin_) + sizeDelta_;
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

glm::vec3 RectTransform::localPosition() const {
    if (IsRootCanvas()) {
        const auto& app = gameObject().world().application();
        return {app.screenWidth / 2.f, app.screenHeight / 2.f, 0};
    }
    Rect p = ParentRect();
    glm::vec2 minPoint{p.x + anchorMin_.x * p.width, p.y + anchorMin_.y * p.height};
    glm::vec2 maxPoint{p.x + anchorMax_.x * p.width, p.y + anchorMax_.y * p.height};
    glm::vec2 reference = minPoint + (maxPoint - minPoint) * pivot_;
    glm::vec2 at = reference + anchoredPosition_;
    return {at.x, at.y, localPosition_.z};
}

void RectTransform::setLocalPosition(const glm::vec3& position) {
    glm::vec3 current = localPosition();
    anchoredPosition_ += glm::vec2(position.x - current.x, position.y - current.y);
    localPosition_.z = position.z;
    markChanged();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    glm::mat4 m = localToWorldMatrix();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height),
            at(r.x + r.width, r.y)};
}

Rect RectTransform::WorldRect() const {
    auto corners = GetWorldCorners();
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (const auto& c : corners) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// ---------------------------------------------------------------- canvas

void Canvas::setScaleFactor(float factor) {
    scaleFactor_ = factor > 0 ? factor : 1;
    if (isRootCanvas()) transform().setLocalScale({scaleFactor_, scaleFactor_, 1});
}

void Canvas::Awake() {
    if (isRootCanvas()) transform().setLocalScale({scaleFactor_, scaleFactor_, 1});
    world().RegisterCanvas(this);
}
void Canvas::OnDestroy() { world().UnregisterCanvas(this); }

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
    for (Transform* at = transform().parent(); at; at = at->parent())
        if (auto* canvas = at->gameObject().GetComponent<Canvas>()) return canvas->effectiveSortingOrder();
    return sortingOrder;
}

// ---------------------------------------------------------------- widgets

void Image::setFillAmount(float amount) { fillAmount = std::clamp(amount, 0.f, 1.f); }

void Image::SetNativeSize() {
    if (sprite.empty()) return;
    auto& rect = rectTransform();
    glm::vec2 size = SpriteRegistry::Instance().NativeSize(sprite);
    // Stretched axes keep following the parent.
    glm::vec2 delta = rect.sizeDelta();
    if (rect.anchorMin().x == rect.anchorMax().x) delta.x = size.x;
    if (rect.anchorMin().y == rect.anchorMax().y) delta.y = size.y;
    rect.setSizeDelta(delta);
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && ui::GroupsOf(gameObject()).interactable;
}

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
