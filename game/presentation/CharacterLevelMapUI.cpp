/*
 * Places the character on a map node, or walks it from one node to another in a coroutine that
 * also drives the animator's bool.
 */
#include "game/presentation/CharacterLevelMapUI.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Time.h"
#include "game/presentation/LevelGridUI.h"

namespace Talgrove {

void CharacterLevelMapUI::SetToGrid(const LevelGridUI& gridUI) {
    transform().setPosition(gridUI.transform().position());
}

void CharacterLevelMapUI::Move(engine::Ref<LevelGridUI> from, engine::Ref<LevelGridUI> to) {
    StartCoroutine(MoveToLevelGrid(std::move(from), std::move(to)));
}

engine::Routine CharacterLevelMapUI::MoveToLevelGrid(engine::Ref<LevelGridUI> from,
                                                     engine::Ref<LevelGridUI> to) {
    auto* animator = GetComponent<engine::Animator>();
    if (animator) animator->SetBool("isMoving", true);
    float t = 0;
    while (t < 1) {
        t += engine::Time::deltaTime();
        // Both ends are read again each frame, so the walk stays on the nodes even if they move
        // meanwhile.
        glm::vec3 start = from->transform().position();
        glm::vec3 end = to->transform().position();
        // t can overshoot: 0.98 plus a frame of 0.05 gives 1.03, and the clamp turns that into
        // exactly the end position.
        transform().setPosition(start + (end - start) * std::clamp(t, 0.f, 1.f));
        co_await engine::NextFrame{};
    }
    if (animator) animator->SetBool("isMoving", false);
}

}  // namespace Talgrove
