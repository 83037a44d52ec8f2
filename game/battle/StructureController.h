#pragma once
#include <vector>

#include "engine/Event.h"
#include "engine/World.h"
#include "game/data/Enums.h"

namespace Talgrove {

// Switches the fence and the towers on when their kind is unlocked; they
// are placed switched off. Held as components so any tower or fence
// behaviour can be wired in.
class StructureController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Component>> towers;
    engine::Ref<engine::Component> fence;

    void StructureUpgradeHandlerOnOnStructureUnlocked(StructureUpgrade obj);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _structureUpgradeHandlerOnOnStructureUnlocked;
};

}  // namespace Talgrove
