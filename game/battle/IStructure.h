#pragma once
#include "game/data/Enums.h"

namespace Talgrove {

// Something whose stats follow a structure kind's level; it ignores other kinds.
class IStructure {
public:
    virtual ~IStructure() = default;
    virtual void StructureUpgradeOnOnStructureUpgraded(int level, StructureUpgrade structure) = 0;
};

}  // namespace Talgrove
