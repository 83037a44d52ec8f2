#pragma once
#include <memory>

#include "PlayerView.h"
#include "Policies.h"
#include "engine/World.h"

namespace talgrove_app {
class ScriptRunner;
}

namespace talgrove_app {

// A simple built-in player for scripts: during a battle it buys the
// strongest unit it can afford whenever a buy button is usable (the greedy
// battle policy, without boosters), and taps the tutorial's highlighted
// button when a step holds the screen.
class Autoplay {
public:
    bool enabled = false;
    // Looks at the scene and queues at most one tap for the coming frame.
    void BeforeFrame(engine::World& world);
    int taps() const { return view_ ? view_->taps() : 0; }

private:
    std::unique_ptr<PlayerView> view_;
    std::unique_ptr<BattlePolicy> greedy_;
};

// Gives a script the "autoplay on|off" command and lets the player look at
// the scene before every frame the script runs. Both must outlive the runner.
void AddAutoplayCommand(ScriptRunner& runner, Autoplay& autoplay, engine::World& world);

}  // namespace talgrove_app
