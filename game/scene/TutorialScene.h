#pragma once
#include <filesystem>
#include <memory>

#include "engine/World.h"
#include "game/scene/UiBuilder.h"

namespace Talgrove {

class TutorialController;

// Builds the tutorial over a scene whose buttons and fader are built but not
// yet released: its own canvas just above the fader's with the input
// blocker and the arrow, a point on the button of each step, the controller.
// Call it after every other builder. The blocker and the arrow come from ui
// (content/ui/tutorial.json).
TutorialController& BuildTutorial(engine::World& world, const SceneKit::UiScreen& ui);

// Reads and checks content/ui/tutorial.json.
std::shared_ptr<const SceneKit::UiScreen> LoadTutorialUi(const std::filesystem::path& contentDir);

}  // namespace Talgrove
