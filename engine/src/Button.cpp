#include "engine/Button.h"

#include "engine/UI.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && ui::GroupsOf(gameObject()).interactable;
}

}  // namespace engine
