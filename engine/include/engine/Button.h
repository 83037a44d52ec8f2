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
    // A tap on the button while it is switched off (its groups let taps
    // through): the place to say why nothing happened.
    Callbacks onRefused;
    bool interactable = true;
    // Colour multiplied into the target graphic while not interactable.
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.75f};
    // Colour multiplied into the target graphic for a moment after a tap, so
    // every tap is seen to land (taps have no hold to show).
    Color pressedTint{0.72f, 0.72f, 0.72f, 1.f};
    float pressedSeconds = 0.12f;

    // Starts the pressed look at the world's unscaled time `now`.
    void Press(double now) { pressedAt_ = now; }
    bool IsPressed(double now) const {
        return pressedAt_ >= 0 && now >= pressedAt_ && now < pressedAt_ + pressedSeconds;
    }
    // Whether the button and the canvas groups above it accept a click.
    bool IsInteractable() const;
    // The same with the groups' state already at hand, as a draw list has it.
    bool IsInteractable(const ui::GroupState& groups) const;

private:
    double pressedAt_ = -1;
};

}  // namespace engine
