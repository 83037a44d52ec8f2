/*
 * Repaints the shade and price only when the button's flag differs from the last one applied.
 */
#include "game/foundation/DisabledLook.h"

namespace Talgrove::HCTalgroveCore {

void DisabledLook::OnEnable() {
    // Applied without comparing, since the flag may have changed while Update was not running.
    if (button) Apply(button->interactable);
}

void DisabledLook::Update() {
    if (button && button->interactable != _usable) Apply(button->interactable);
}

void DisabledLook::Apply(bool usable) {
    _usable = usable;
    if (shade) shade->SetActive(!usable);
    if (price) price->color = usable ? priceColor : missingColor;
}

}  // namespace Talgrove::HCTalgroveCore
