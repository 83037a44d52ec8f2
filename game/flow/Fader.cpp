/*
 * Drives a CanvasGroup's alpha and input flags, either over several frames as a coroutine or at
 * once.
 */
#include "game/flow/Fader.h"

#include "engine/Time.h"

namespace Talgrove {

engine::Routine Fader::FadeOut(float time) {
    engine::Ref<engine::CanvasGroup> group = _canvasGroup;
    group->interactable = true;
    group->blocksRaycasts = true;
    while (group && group->alpha < 1) {
        // Each frame adds its share of the duration: with time 0.25 and a frame of 0.05 s the step
        // is 0.2, so five frames cover a clear screen. A half-covered one needs half as long.
        group->alpha += engine::Time::deltaTime() / time;
        co_await engine::NextFrame{};
    }
}

engine::Routine Fader::FadeIn(float time) {
    engine::Ref<engine::CanvasGroup> group = _canvasGroup;
    group->alpha = 1;
    while (group && group->alpha > 0) {
        group->alpha -= engine::Time::deltaTime() / time;
        co_await engine::NextFrame{};
    }
    // The group can go away during a wait, which also ends the loop.
    if (!group) co_return;
    group->blocksRaycasts = false;
    group->interactable = false;
}

void Fader::FadeOutImmediate() {
    _canvasGroup->alpha = 1;
}

void Fader::FateInstantly(float fadeAmount) {
    _canvasGroup->interactable = true;
    _canvasGroup->blocksRaycasts = true;
    _canvasGroup->alpha = fadeAmount;
}

void Fader::UnFadeInstantly() {
    _canvasGroup->interactable = false;
    _canvasGroup->blocksRaycasts = false;
    _canvasGroup->alpha = 0;
}

}  // namespace Talgrove
