/*
 * Looks up epoch catalogues by linear search, skipping null entries, and reads the current epoch
 * from the EpochController at each call, so the answers follow an epoch change without anything to
 * refresh here.
 */
#include "game/presentation/UIContainer.h"

#include "game/meta/EpochController.h"

namespace Talgrove {

void UIContainer::Awake() {
    GameContext::Of(world()).SetInstance(this);
}

const Talgrove::EpochUISO* UIContainer::EpochUISO(Epoch epoch) const {
    for (const auto& catalogue : epochUI)
        if (catalogue && catalogue->Epoch == epoch) return catalogue.get();
    return nullptr;
}

const Talgrove::EpochUnitUI* UIContainer::EpochUnitUI(UnitType type) const {
    auto* epochs = EpochController::Instance(world());
    if (!epochs) return nullptr;
    const Talgrove::EpochUISO* catalogue = EpochUISO(epochs->currentEpoch);
    return catalogue ? catalogue->GetEpochUnitUI(type) : nullptr;
}

}  // namespace Talgrove
