#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/World.h"

namespace Talgrove::SceneKit {

// Lays the children of its object out in rows, left to right from the top,
// so widgets added at run time find their place. The layout follows the
// children, their order and their activity alone, so it is worked out again
// only when the world's UI hierarchy has changed since.
class GridLayout : public engine::Behaviour {
public:
    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    int columns = 1;

    void Arrange();

protected:
    void Start() override { Arrange(); }
    void Update() override {
        if (world().hierarchyVersion() != _arrangedAt) Arrange();
    }

private:
    std::uint64_t _arrangedAt = ~std::uint64_t{0};
};

}  // namespace Talgrove::SceneKit
