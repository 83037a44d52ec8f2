#pragma once
#include "engine/World.h"

namespace Talgrove::System {

// Loads the scene of the current level with activation held back for a
// designer-set time.
class LoadingScene : public engine::Behaviour {
public:
    float secondsToLoad = 1;

protected:
    void Start() override;

private:
    engine::Routine Load();
};

}  // namespace Talgrove::System
