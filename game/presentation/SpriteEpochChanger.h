#pragma once
#include <vector>

#include "engine/Event.h"
#include "engine/SpriteRenderer.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/presentation/EpochSprite.h"

namespace Talgrove {

// Swaps a scene sprite's picture to the current epoch's, on start and on
// every epoch change.
class SpriteEpochChanger : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> renderer;
    std::vector<EpochSprite> epochSprites;
    // A screen picture that follows the epoch the same way.
    engine::Ref<engine::Image> image;

    void EpochControllerOnOnEpochChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void ChangeSprite();

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _epochControllerOnOnEpochChanged;
};

}  // namespace Talgrove
