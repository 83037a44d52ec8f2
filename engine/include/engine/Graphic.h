#pragma once
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

// Something drawn on a canvas.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;
    RectTransform& rectTransform() const { return static_cast<RectTransform&>(transform()); }
};

}  // namespace engine
