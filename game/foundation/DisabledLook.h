#pragma once
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace Talgrove::HCTalgroveCore {

// The look of a price button that cannot be pressed, like the battle's unit
// buttons: a shade over the whole control and the price in red. It follows
// the button's interactable flag, which the menus set from the wallets.
class DisabledLook : public engine::Behaviour {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> shade;
    engine::Ref<engine::Text> price;
    engine::Color priceColor = engine::Color::White();
    engine::Color missingColor = engine::Color::Hex(0xff5a4e);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply(bool usable);

    bool _usable = true;
};

}  // namespace Talgrove::HCTalgroveCore
