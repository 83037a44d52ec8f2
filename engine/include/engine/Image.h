#pragma once
#include <string>

#include "engine/Graphic.h"

namespace engine {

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

}  // namespace engine
