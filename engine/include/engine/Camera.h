#pragma once
#include <vector>

#include "engine/Color.h"
#include "engine/GameObject.h"

namespace engine {

// An orthographic camera: orthographicSize is half the visible height in
// world units. The renderer draws through the first enabled camera.
class Camera : public Component {
public:
    float orthographicSize = 5;
    Color background = Color::Hex(0x7ec8e3);

    // The enabled cameras on active objects of the world.
    static const std::vector<Camera*>& Listed(const World& world);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
