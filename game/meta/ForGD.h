#pragma once
#include "engine/World.h"

namespace Talgrove {

// Development actions behind the labelled buttons of the development panel.
class ForGD : public engine::Behaviour {
public:
    void AddSC();
    void AddHC();
    void LoseGame();
    void WinGame();
};

}  // namespace Talgrove
