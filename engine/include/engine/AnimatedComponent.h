#pragma once
#include "engine/GameObject.h"

namespace engine {

// Stepped by the world after the sequences, every frame.
class AnimatedComponent : public Component {
public:
    virtual void Advance(float deltaTime, float unscaledDeltaTime) = 0;
    // Read every frame: beside the header. The flag last, so an animator's
    // own flags fill the padding after it.
    float speed = 1;
    bool useUnscaledTime = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
