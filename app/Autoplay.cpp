/*
 * Lets a script switch on a player that, before a frame runs, follows the tutorial if it holds the
 * screen and otherwise hands the current view of the battle to the greedy policy.
 */
#include "Autoplay.h"

#include "ScriptRunner.h"

namespace talgrove_app {

void Autoplay::BeforeFrame(engine::World& world) {
    if (!enabled) return;
    // A different world needs a new view, as a view keeps a reference to its world.
    if (!view_ || &view_->world() != &world) {
        view_ = std::make_unique<PlayerView>(world);
        greedy_ = MakeBattlePolicy("greedy");
        greedy_->useBoosters = false;
    }
    view_->Refresh();
    if (view_->State() != Talgrove::Managers::GameState::Game) return;
    // A highlighted tutorial step takes every tap but its own button's.
    if (view_->FollowTutorial()) return;
    greedy_->Act(*view_);
}

void AddAutoplayCommand(ScriptRunner& runner, Autoplay& autoplay, engine::World& world) {
    runner.SetFrameHook([&autoplay, &world] { autoplay.BeforeFrame(world); });
    runner.AddCommand("autoplay", [&autoplay](const std::string& mode) {
        if (mode != "on" && mode != "off") throw CommandError("autoplay needs on or off");
        autoplay.enabled = mode == "on";
    });
}

}  // namespace talgrove_app
