#include "engine/Button.h"

#include "engine/UI.h"

namespace engine {

bool Button::IsInteractable() const {
    return IsInteractable(ui::GroupsOf(gameObject()));
}

bool Button::IsInteractable(const ui::GroupState& groups) const {
    return interactable && isActiveAndEnabled() && groups.interactable;
}

}  // namespace engine
