#pragma once
#include "data/Enums.h"
#include "engine/Event.h"
#include "engine/World.h"

namespace Talgrove {

// Buys and levels one structure kind between battles. Its static events
// carry a kind's unlock and level: raised for every kind at each scene start
// (the unlock first, for unlocked kinds only) and again on every purchase.
class StructureUpgradeHandler : public engine::Behaviour {
public:
    static inline engine::Event<int, StructureUpgrade> OnStructureUpgraded;
    static inline engine::Event<StructureUpgrade> OnStructureUnlocked;
};

}  // namespace Talgrove
