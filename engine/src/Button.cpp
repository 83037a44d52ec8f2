#include "engine/Button.h"

#include "engine/UI.h"

namespace engine {

bool Button::IsInteractable() const {
    // A button that is off needs no walk up its groups; taps ask this often.
    if (!interactable || !isActiveAndEnabled()) return false;
    return ui::GroupsOf(gameObject()).interactable;
}

bool Button::IsInteractable(const ui::GroupState& groups) const {
    return interactable && isActiveAndEnabled() && groups.interactable;
}

}  // namespace engine
