/*
 * SpawnCoins remembers the start rectangle and runs a coroutine that launches the orbs 0.05
 * seconds apart. The orbs carry no value; they only time the display, as the first one holds the
 * action that sets the evolution bar moving. The start is shared by all running flights, and the
 * debug key replays from the last one.
 */
#include "game/meta/ClaimExp.h"

#include "engine/Input.h"
#include "engine/Random.h"
#include "game/meta/EvolutionBar.h"
#include "game/services/GameServices.h"

namespace Talgrove {

void ClaimExp::Awake() {
    GameContext::Of(world()).SetInstance(this);
}

void ClaimExp::Update() {
    if (DebugKeyDown(world(), engine::Key::S) && _coinsSpawnPosition)
        StartCoroutine(AnimateCoins());
}

void ClaimExp::SpawnCoins(engine::RectTransform& position) {
    _coinsSpawnPosition = &position;
    StartCoroutine(AnimateCoins());
}

engine::Routine ClaimExp::AnimateCoins() {
    for (int i = 0; i < expSpawnAmountMax; ++i) {
        // Read each time: a newer flight moves the start of the orbs still to come.
        if (!_coinsSpawnPosition || !expTemplate) co_return;
        glm::vec3 start = _coinsSpawnPosition->position();
        UIExp& orb = world().Instantiate(expTemplate, start, glm::quat(1, 0, 0, 0), &transform());
        glm::vec2 u = engine::Random::InsideUnitCircle();
        orb.AddDestination(
            {start.x + u.x * coinsCircleRadius, start.y + u.y * coinsCircleRadius, 0});
        if (expDestination) orb.AddDestination(expDestination->position());
        if (i == 0)
            orb.SetAction([w = &world()] {
                // The bar is looked up when the action runs, and the lambda captures the world
                // rather than this behaviour.
                if (auto* bar = EvolutionBar::Instance(*w)) bar->SetUpdateToTrue();
            });
        orb.ShouldAnimate = true;
        co_await engine::WaitForSeconds(0.05);
    }
}

}  // namespace Talgrove
