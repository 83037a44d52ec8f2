#pragma once
#include <filesystem>

#include "platform/Environment.h"

namespace platform {

// Where the game keeps its data (preferences, analytics files):
// $XDG_DATA_HOME/talgrove, else ~/.local/share/talgrove. A relative
// XDG_DATA_HOME is ignored, as the XDG rules say. Throws std::runtime_error
// when no home folder can be found.
std::filesystem::path DefaultDataDir(const Environment& env = ProcessEnvironment());

// The user's home folder: $HOME, else the password database entry.
std::filesystem::path HomeDir(const Environment& env = ProcessEnvironment());

}  // namespace platform
