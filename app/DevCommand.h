#pragma once
#include "ScriptRunner.h"
#include "engine/World.h"

namespace talgrove_app {

// The "dev" script command: "dev AddSC", "dev AddHC", "dev LoseGame" or
// "dev WinGame" runs that development action on the scene's ForGD.
ScriptRunner::Command DevCommand(engine::World& world);

}  // namespace talgrove_app
