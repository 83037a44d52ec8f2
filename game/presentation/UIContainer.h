#pragma once
#include <memory>
#include <vector>

#include "engine/World.h"
#include "game/foundation/GameContext.h"
#include "game/presentation/EpochUISO.h"

namespace Talgrove {

// The scene's way to the epoch catalogues.
class UIContainer : public engine::Behaviour {
public:
    // The last one awakened.
    static UIContainer* Instance(const engine::World& world) {
        return Talgrove::GameContext::Of(world).Instance<UIContainer>();
    }

    std::vector<std::shared_ptr<const Talgrove::EpochUISO>> epochUI;

    // The first catalogue of the epoch, or none.
    const Talgrove::EpochUISO* EpochUISO(Epoch epoch) const;
    // From the first catalogue of the current epoch only, even when that one
    // lacks the type; none without such a catalogue.
    const Talgrove::EpochUnitUI* EpochUnitUI(UnitType type) const;

protected:
    void Awake() override;

private:
};

}  // namespace Talgrove
