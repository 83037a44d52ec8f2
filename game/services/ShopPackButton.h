#pragma once
#include "engine/UI.h"
#include "game/services/IAPButtonCustom.h"

namespace Talgrove {

// The shop's pack card. The store's answer fills it after the template has
// built it, so on its first frame it takes its product's name: the object
// becomes "pack_<product id>" for scripts, and the title shows the pack's name.
class ShopPackButton : public IAPButtonCustom {
public:
    engine::Ref<engine::Text> titleTextMesh;

protected:
    void Start() override;
};

}  // namespace Talgrove
