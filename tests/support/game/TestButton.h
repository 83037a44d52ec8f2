#pragma once
#include <string>

#include "engine/UI.h"
#include "engine/World.h"
#include "game/scene/UiKit.h"

namespace testing_support {

// A button as the screens build one (an image that takes taps), without a
// caption, for tests of what is wired to buttons.
inline engine::Button& MakeButton(engine::World& world, const std::string& name,
                                  engine::Transform& parent,
                                  const Talgrove::SceneKit::Place& place) {
    return Talgrove::SceneKit::Panel(world, name, parent, place, engine::Color::White())
        .gameObject()
        .AddComponent<engine::Button>();
}

}  // namespace testing_support
