#pragma once
#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/GameObject.h"

namespace engine {

class Button : public Component {
public:
    Callbacks onClick;
    bool interactable = true;
    // Colour multiplied into the target graphic while not interactable.
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.75f};
    // Whether the button and the canvas groups above it accept a click.
    bool IsInteractable() const;
};

}  // namespace engine
