#pragma once
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/GameObject.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(glm::vec2 p) const {
        return width > 0 && height > 0 && p.x >= x && p.x < x + width && p.y >= y &&
               p.y < y + height;
    }
};

// A transform placed by anchors inside its parent's rectangle. World space
// of UI objects is screen pixels, origin bottom left, y up.
class RectTransform : public Transform {
public:
    RectTransform() { followsParentRect_ = true; }
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(glm::vec2 v) { anchorMin_ = v, markChanged(); }
    void setAnchorMax(glm::vec2 v) { anchorMax_ = v, markChanged(); }
    void setAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin_ = min, anchorMax_ = max, markChanged();
    }
    void setPivot(glm::vec2 v) { pivot_ = v, markChanged(); }
    void setAnchoredPosition(glm::vec2 v) { anchoredPosition_ = v, markChanged(); }
    void setSizeDelta(glm::vec2 v) { sizeDelta_ = v, markChanged(); }
    // Anchors at the parent's corners with no margin: fills the parent.
    void Stretch();

    // Own rectangle relative to the pivot, in own units.
    Rect rect() const;
    glm::vec3 localPosition() const override;
    void setLocalPosition(const glm::vec3& position) override;
    // Bounds of the rectangle in screen pixels.
    Rect WorldRect() const;
    std::array<glm::vec3, 4> GetWorldCorners() const;

private:
    bool IsRootCanvas() const;
    Rect ParentRect() const;
    // The world matrix as localToWorldMatrix gives it (the same products in
    // the same order), kept with rect() while placements and the screen stand:
    // each asks its parent's, so a UI walk costs one step per level, not a
    // walk to the root per level.
    const glm::mat4& WorldMatrix() const;
    struct Memo {
        std::uint64_t version = ~std::uint64_t{0};
        int screenWidth = 0, screenHeight = 0;
    };
    bool Fresh(Memo& memo) const;
    mutable Memo rectMemo_, worldMemo_;
    mutable Rect rect_;
    mutable glm::mat4 worldMatrix_{1};

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0};
    glm::vec2 sizeDelta_{100, 100};
};

}  // namespace engine
