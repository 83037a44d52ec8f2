#pragma once
#include "engine/GameObject.h"

namespace engine {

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

}  // namespace engine
