#pragma once
#include "engine/World.h"

namespace Talgrove {

class TutorialController;

// Builds the tutorial over a scene whose buttons and fader are built but not
// yet released: its own canvas just above the fader's with the input
// blocker and the arrow, a point on the button of each step, the controller.
// Call it after every other builder.
TutorialController& BuildTutorial(engine::World& world);

}  // namespace Talgrove
