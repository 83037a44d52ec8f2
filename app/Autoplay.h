#pragma once
#include "engine/World.h"

namespace talgrove_app {
class ScriptRunner;
}

namespace talgrove_app {

// A simple built-in player for scripts and the simulator: during a battle
// it buys the strongest unit it can afford whenever a buy button is usable.
class Autoplay {
public:
    bool enabled = false;
    // Looks at the scene and queues at most one tap for the coming frame.
    void BeforeFrame(engine::World& world);
    int taps() const { return taps_; }

private:
    int taps_ = 0;
};

// Gives a script the "autoplay on|off" command and lets the player look at
// the scene before every frame the script runs. Both must outlive the runner.
void AddAutoplayCommand(ScriptRunner& runner, Autoplay& autoplay, engine::World& world);

}  // namespace talgrove_app
