#pragma once
#include "engine/World.h"
#include "game/data/Enums.h"

namespace Talgrove {

// A one-shot button of the battle screen. The template carries an animator
// with a "Hide" trigger and a button among its children; the button (or a
// rewarded ad in front of it) calls UseBooster.
class Booster : public engine::Behaviour {
public:
    Boosters booster = Boosters::None;

    // The common part every kind runs with its own effect: report, lock the
    // button against a second use, buzz, hide.
    virtual void UseBooster();
    // The hide clip ends by removing the booster.
    void Hide();

protected:
    void Start() override {}
};

}  // namespace Talgrove
