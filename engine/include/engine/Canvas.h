#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/DrawList.h"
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
    friend const ui::DrawList& ui::DrawListOf(const Canvas& canvas);
    float scaleFactor_ = 1;
    // The draw list as the trees stood at the world's hierarchy version
    // `drawListVersion_`, with the nested canvases met on the way and
    // whether each drew on its own then.
    mutable ui::DrawList drawList_;
    mutable std::vector<std::pair<const Canvas*, bool>> drawListNested_;
    mutable std::uint64_t drawListVersion_ = ~std::uint64_t{0};
};

}  // namespace engine
