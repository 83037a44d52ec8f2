/*
 * Turns an action name into a call on the scene's ForGD object, refusing with a CommandError when
 * developer mode is off, the object is absent or the name is unknown.
 */
#include "DevCommand.h"

#include "game/meta/ForGD.h"
#include "game/services/GameServices.h"

namespace talgrove_app {

// These names repeat the chain in DevCommand, so a new action has to be added in both places.
bool IsDevAction(std::string_view action) {
    return action == "AddSC" || action == "AddHC" || action == "LoseGame" || action == "WinGame";
}

ScriptRunner::Command DevCommand(engine::World& world) {
    // The world is captured by reference and must outlive the returned command.
    return [&world](const std::string& action) {
        if (!Talgrove::GameServices::Of(world).developerMode)
            throw CommandError("dev: developer mode is off (--no-dev)");
        // Looked up each time: a scene reload replaces the object.
        auto* tools = world.FindObjectOfType<Talgrove::ForGD>();
        if (!tools) throw CommandError("dev: the scene has no development tools");
        if (action == "AddSC")
            tools->AddSC();
        else if (action == "AddHC")
            tools->AddHC();
        else if (action == "LoseGame")
            tools->LoseGame();
        else if (action == "WinGame")
            tools->WinGame();
        else
            throw CommandError("dev needs AddSC, AddHC, LoseGame or WinGame, got \"" + action +
                               "\"");
    };
}

}  // namespace talgrove_app
