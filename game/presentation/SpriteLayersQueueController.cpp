/*
 * Turns the object's height into a sorting order and spreads its parts around it, once at start or
 * repeatedly on a timer.
 */
#include "game/presentation/SpriteLayersQueueController.h"

#include "engine/Time.h"

namespace Talgrove {

namespace {
void Put(const engine::Ref<engine::SpriteRenderer>& renderer, int order) {
    // Unassigned parts are skipped, so a character needs only some of them.
    if (renderer) renderer->sortingOrder = order;
}
}  // namespace

int SpriteLayersQueueController::BodyOrder() const {
    // Lower on screen is nearer: 1.5 units lower draws 150 orders higher.
    return defaultLayer - static_cast<int>(100 * transform().position().y);
}

void SpriteLayersQueueController::Start() {
    if (onlyOnce) UpdateOrder();
}

void SpriteLayersQueueController::Update() {
    if (onlyOnce) return;
    timer += engine::Time::deltaTime();
    if (timer <= timerMax) return;
    timer = 0;
    UpdateOrder();
}

void SpriteLayersQueueController::UpdateOrder() {
    // For b = 10000, from back to front: iceBack 9998, rightHand 9999, body 10000, weapon 10001,
    // weaponAttach 10002, leftHand 10003, iceFront and barBG 10004, bar 10005.
    int b = BodyOrder();
    Put(body, b);
    Put(barBG, b + 4);
    Put(bar, b + 5);
    for (const Attachment& attachment : attachments)
        for (const auto& renderer : attachment.Renderer)
            Put(renderer, b + attachment.SortingOrderChange);
    for (const auto& renderer : secondBody) Put(renderer, b);
    Put(leftHand, b + 3);
    Put(rightHand, b - 1);
    Put(weapon, b + 1);
    Put(weaponAttach, b + 2);
    Put(iceFront, b + 4);
    Put(iceBack, b - 2);
}

}  // namespace Talgrove
