#pragma once
#include <glm/glm.hpp>

#include "engine/World.h"

namespace Talgrove::SceneKit {

// Lays the children of its object out in rows, left to right from the top,
// so widgets added at run time find their place.
class GridLayout : public engine::Behaviour {
public:
    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    int columns = 1;

    void Arrange();

protected:
    void Start() override { Arrange(); }
    void Update() override { Arrange(); }
};

}  // namespace Talgrove::SceneKit
