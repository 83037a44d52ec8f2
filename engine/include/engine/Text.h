/*
 * A UI graphic that only holds data: the label's string, size, weight and alignment, for other
 * code to draw.
 */
#pragma once
#include <string>

#include "engine/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    enum class Alignment { Left, Center, Right };
    Text() { raycastTarget = false; }  // labels never swallow taps
    std::string text;
    float fontSize = 36;
    bool bold = false;
    Alignment alignment = Alignment::Center;
};

}  // namespace engine
