#pragma once
#include "engine/Event.h"

namespace Talgrove {

// The freeze booster. Every unit listens to its activation while enabled;
// the argument is the freeze length in seconds.
class FrozeBooster {
public:
    static inline engine::Event<float> OnFrozeBoosterActivated;
};

}  // namespace Talgrove
