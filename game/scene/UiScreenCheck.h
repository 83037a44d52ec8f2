#pragma once
#include <filesystem>
#include <map>
#include <span>
#include <string>

#include "game/data/Content.h"
#include "game/scene/UiBuilder.h"

// The checks of a screen file that look past one widget: names against
// their siblings and the part's other buttons, sprites once the variables
// are in, and every widget the game wires there and of its kind. A fault
// goes through the reader, so it names the file and the entry.
namespace Talgrove::SceneKit {

// A sprite without {variables} must be a file of spriteDir.
void CheckSprite(const ContentReader& reader, const std::filesystem::path& spriteDir,
                 const std::string& sprite, const std::string& where);

// After the variables of one build: no two siblings of one name, no two
// buttons of one name in the part, every sprite there. `instance` names
// the variables of a part with instances (their only ones), else "".
void CheckNames(const ContentReader& reader, const std::filesystem::path& spriteDir,
                const UiPart& part, const UiVars& vars, const std::string& instance);

// Every need present in each build of its part that must have it, and of its kind.
void CheckNeeds(const ContentReader& reader, const std::map<std::string, UiPart>& parts,
                std::span<const WidgetNeed> needs);

}  // namespace Talgrove::SceneKit
