#pragma once
#include <string_view>

#include "ScriptRunner.h"
#include "engine/World.h"

namespace talgrove_app {

// The "dev" script command: "dev AddSC", "dev AddHC", "dev LoseGame" or
// "dev WinGame" runs that development action on the scene's ForGD.
ScriptRunner::Command DevCommand(engine::World& world);

// One of the actions DevCommand runs.
bool IsDevAction(std::string_view action);

}  // namespace talgrove_app
