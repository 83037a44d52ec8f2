#pragma once
#include <string>

#include "engine/UI.h"
#include "engine/World.h"
#include "game/services/ConsumableItem.h"

namespace Talgrove {

// A shop button for one pack. The template that builds it sets the four
// widget references; Setup fills them and binds the click to the purchase.
class IAPButtonCustom : public engine::Behaviour {
public:
    // Where the coin flight of a bought pack starts.
    engine::Ref<engine::RectTransform> buttonPosition;
    engine::Ref<engine::Text> priceTextMesh;
    engine::Ref<engine::Text> amountTextMesh;
    engine::Ref<engine::Image> iconImage;

    const std::string& ID() const { return _id; }
    engine::RectTransform* ButtonPosition() const { return buttonPosition.get(); }

    // `price` is the store's price text, shown as it comes.
    void Setup(const ConsumableItem& item, const std::string& price);

private:
    std::string _id;
};

}  // namespace Talgrove
