#pragma once
#include "engine/GameObject.h"

namespace Talgrove::HCTalgroveCore {

// What screen code holds: an element that can be shown and hidden without
// knowing how it animates.
class UIElement : public engine::Behaviour {
public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void ShowInstantly() = 0;
    virtual void HideInstantly() = 0;
};

}  // namespace Talgrove::HCTalgroveCore
