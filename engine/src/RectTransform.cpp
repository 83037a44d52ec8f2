/*
 * Works out where a UI rectangle lies: anchors, pivot and size delta give a local rect and
 * position, which feed the world matrix, corners and bounds. rect() and WorldMatrix() keep their
 * last result and ask Fresh whether the placement version or screen size has changed, climbing to
 * the parent when they must recompute. A root canvas takes its size from the screen instead.
 */
#include "engine/RectTransform.h"

#include "engine/Canvas.h"
#include "engine/World.h"

namespace engine {

bool RectTransform::IsRootCanvas() const {
    if (parent() && detail::CachedCast<const RectTransform>(parent())) return false;
    return gameObject().GetComponent<Canvas>() != nullptr;
}

Rect RectTransform::ParentRect() const {
    if (auto* parentRect = detail::CachedCast<const RectTransform>(parent()))
        return parentRect->rect();
    return {};
}

void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    markChanged();
}

// Stamps the memo as current before the value exists, so a caller that gets false must compute and
// store it at once.
bool RectTransform::Fresh(Memo& memo) const {
    const auto& app = gameObject().world().application();
    if (memo.version == detail::placementVersion && memo.screenWidth == app.screenWidth &&
        memo.screenHeight == app.screenHeight)
        return true;
    memo = {detail::placementVersion, app.screenWidth, app.screenHeight};
    return false;
}

const glm::mat4& RectTransform::WorldMatrix() const {
    if (!Fresh(worldMemo_)) {
        if (auto* parentRect = detail::CachedCast<const RectTransform>(parent()))
            worldMatrix_ = parentRect->WorldMatrix() * localMatrix();
        else
            worldMatrix_ = localToWorldMatrix();
    }
    return worldMatrix_;
}

Rect RectTransform::rect() const {
    if (Fresh(rectMemo_)) return rect_;
    glm::vec2 size;
    glm::vec2 pivot = pivot_;
    if (IsRootCanvas()) {
        const auto& app = gameObject().world().application();
        float factor = gameObject().GetComponent<Canvas>()->scaleFactor();
        // A 1920x1080 screen at factor 2 gives 960x540, and the centred pivot makes the rect
        // {-480, -270, 960, 540}.
        size = glm::vec2(app.screenWidth, app.screenHeight) / factor;
        pivot = {0.5f, 0.5f};
    } else {
        Rect parentRect = ParentRect();
        // With a parent 800 wide, anchors 0.25 and 0.75 and a delta of 20, the width is 400 + 20 =
        // 420. Equal anchors leave the delta alone as the size.
        size =
            glm::vec2(parentRect.width, parentRect.height) * (anchorMax_ - anchorMin_) + sizeDelta_;
    }
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return rect_;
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
    // The position is derived from the anchors, so only the difference goes into the anchored
    // offset.
    anchoredPosition_ += glm::vec2(position.x - current.x, position.y - current.y);
    localPosition_.z = position.z;
    markChanged();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    const glm::mat4& m = WorldMatrix();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height),
            at(r.x + r.width, r.y)};
}

Rect RectTransform::WorldRect() const {
    auto corners = GetWorldCorners();
    // Turning can put the extremes at different corners: 100x50 at 45 degrees spans about 106x106.
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (const auto& c : corners) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
