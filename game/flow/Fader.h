#pragma once
#include "engine/UI.h"
#include "engine/World.h"

namespace Talgrove {

// The full-screen cover: alpha 1 covers the screen, 0 clears it.
class Fader : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasGroup> _canvasGroup;

    // Covers over `time` seconds of scaled time; the cover takes every tap from the start.
    engine::Routine FadeOut(float time);
    // Clears over `time` seconds, always from fully covered; input passes once clear.
    engine::Routine FadeIn(float time);
    void FadeOutImmediate();
    void FateInstantly(float fadeAmount);
    void UnFadeInstantly();
};

}  // namespace Talgrove
