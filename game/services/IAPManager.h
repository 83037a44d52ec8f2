#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/UI.h"
#include "engine/World.h"
#include "game/foundation/GameContext.h"
#include "game/services/ConsumableItem.h"
#include "game/services/IAPButtonCustom.h"
#include "platform/Store.h"

namespace Talgrove {

// The coins of a credited pack, on their way to the wallet display.
struct PurchaseFlight {
    std::uint32_t amount = 0;
    engine::Ref<engine::RectTransform> from;
    bool isHardValue = false;
};

// Registers the packs with the store, builds a shop button for each pack the
// store knows, starts purchases and credits the completed ones.
class IAPManager : public engine::Behaviour, public platform::StoreListener {
public:
    static IAPManager* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<IAPManager>();
    }

    engine::Template<IAPButtonCustom> iapButton;
    engine::Ref<engine::Transform> iapContainer;
    std::vector<ConsumableItem> consumableItems;
    // A bought pack without a button flies from the centre of this screen.
    engine::Ref<engine::RectTransform> shopScreen;
    // Starts the coin flight of a credit; scene wiring sets the reward
    // claim's flight here. Unset, the coins land at once.
    std::function<void(const PurchaseFlight&)> flyCoins;

    void Consumable_Btn_Pressed(const std::string& ID);

    const std::vector<engine::Ref<IAPButtonCustom>>& Buttons() const { return _iapButtons; }
    bool Initialized() const { return m_StoreController != nullptr; }

    void OnInitialized(platform::StoreController& controller) override;
    void OnInitializeFailed(platform::InitializationFailureReason reason,
                            const std::optional<std::string>& message) override;
    platform::PurchaseProcessingResult ProcessPurchase(
        const platform::PurchaseEvent& purchase) override;
    void OnPurchaseFailed(const platform::Product& product,
                          platform::PurchaseFailureReason reason) override;
    void OnPurchasesProcessed() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Credit(const ConsumableItem& item);
    engine::RectTransform* FlightStart(const std::string& productId);
    engine::RectTransform* ShopCentre();

    std::vector<engine::Ref<IAPButtonCustom>> _iapButtons;
    platform::StoreController* m_StoreController = nullptr;
    platform::StoreService* _store = nullptr;
    engine::Ref<engine::RectTransform> _shopCentre;
};

}  // namespace Talgrove
