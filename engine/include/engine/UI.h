#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/SpriteRegistry.h"

namespace engine {

class World;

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
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(glm::vec2 v) { anchorMin_ = v, markChanged(); }
    void setAnchorMax(glm::vec2 v) { anchorMax_ = v, markChanged(); }
    void setAnchors(glm::vec2 min, glm::vec2 max) { anchorMin_ = min, anchorMax_ = max, markChanged(); }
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

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0};
    glm::vec2 sizeDelta_{100, 100};
};

// A screen-space canvas. A root canvas covers the screen; a nested one with
// overrideSorting draws and takes taps by its own sorting order.
class Canvas : public Component {
public:
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float factor);
    int sortingOrder = 0;
    bool overrideSorting = false;

    bool isRootCanvas() const;
    // The canvas that decides this one's order: itself when root or overriding.
    int effectiveSortingOrder() const;
    Canvas* rootCanvas() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float scaleFactor_ = 1;
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Something drawn on a canvas.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;
    RectTransform& rectTransform() const { return static_cast<RectTransform&>(transform()); }
};

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;  // empty: a plain colour rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool preserveAspect = false;

    void setFillAmount(float amount);
    // Sizes the rectangle to the sprite's native pixels.
    void SetNativeSize();
};

class Text : public Graphic {
public:
    enum class Alignment { Left, Center, Right };
    Text() { raycastTarget = false; }  // labels never swallow taps
    std::string text;
    float fontSize = 36;
    bool bold = false;
    Alignment alignment = Alignment::Center;
};

class Button : public Component {
public:
    Callbacks onClick;
    bool interactable = true;
    // Colour multiplied into the target graphic while not interactable.
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.75f};
    // Whether the button and the canvas groups above it accept a click.
    bool IsInteractable() const;
};

namespace ui {

// Product of the canvas groups above (and on) an object, honouring
// ignoreParentGroups.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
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
// Graphics of a canvas in draw order, skipping nested overriding canvases.
void CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out, bool includeInactive = false);

}  // namespace ui

}  // namespace engine
