#pragma once
#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/GameObject.h"

namespace engine {

namespace ui {
struct GroupState;
}

class Button : public Component {
public:
    Callbacks onClick;
    // A tap that reached the button while it took none (a refusal to sound).
    Callbacks onRefused;
    bool interactable = true;
    // Colour multiplied into the target graphic while not interactable.
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.75f};
    // Whether the button and the canvas groups above it accept a click.
    bool IsInteractable() const;
    // The same with the groups' state already at hand, as a draw list has it.
    bool IsInteractable(const ui::GroupState& groups) const;
};

}  // namespace engine
