/*
 * Listens for epoch changes while enabled and looks up the current epoch's picture in
 * epochSprites, for a scene renderer, a UI image or both.
 */
#include "game/presentation/SpriteEpochChanger.h"

#include "game/meta/EpochController.h"

namespace Talgrove {

void SpriteEpochChanger::OnEnable() {
    _epochControllerOnOnEpochChanged = EpochController::OnEpochChanged(world()).Connect(
        this, &SpriteEpochChanger::EpochControllerOnOnEpochChanged);
}

void SpriteEpochChanger::OnDisable() {
    _epochControllerOnOnEpochChanged.Disconnect();
}

// The event reports changes only, so the epoch already current at start is applied here.
void SpriteEpochChanger::Start() {
    ChangeSprite();
}

void SpriteEpochChanger::EpochControllerOnOnEpochChanged() {
    ChangeSprite();
}

void SpriteEpochChanger::ChangeSprite() {
    auto* epochs = EpochController::Instance(world());
    if (!epochs || (!renderer && !image)) return;
    // The last matching entry wins; none leaves the picture as it is.
    for (const EpochSprite& entry : epochSprites) {
        // There is no break after a match, so a later entry for the same epoch overwrites an
        // earlier one.
        if (entry.Epoch != epochs->currentEpoch) continue;
        if (renderer) renderer->sprite = entry.Sprite;
        if (image) image->sprite = entry.Sprite;
    }
}

}  // namespace Talgrove
