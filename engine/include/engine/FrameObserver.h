#pragma once

namespace engine {

class World;

// Watches every frame from outside the game (a replay recorder): how long it
// is and what input it takes, and its end. It must not change the world.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // Called first in Tick: the queued input is what the frame takes.
    virtual void FrameStart(const World& world, float unscaledDeltaTime) = 0;
    // Called last in Tick, after the destroys and a scene load.
    virtual void FrameEnd(const World& world) = 0;
};

}  // namespace engine
