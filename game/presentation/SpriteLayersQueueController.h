#pragma once
#include <vector>

#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "game/presentation/Attachment.h"

namespace Talgrove {

// Draws a side-view character in front of those higher on screen and keeps
// its parts stacked around its body.
class SpriteLayersQueueController : public engine::Behaviour {
public:
    int defaultLayer = 10000;
    bool onlyOnce = false;
    engine::Ref<engine::SpriteRenderer> body;
    std::vector<engine::Ref<engine::SpriteRenderer>> secondBody;
    engine::Ref<engine::SpriteRenderer> leftHand;
    engine::Ref<engine::SpriteRenderer> rightHand;
    engine::Ref<engine::SpriteRenderer> weapon;
    engine::Ref<engine::SpriteRenderer> weaponAttach;
    engine::Ref<engine::SpriteRenderer> barBG;
    engine::Ref<engine::SpriteRenderer> bar;
    engine::Ref<engine::SpriteRenderer> iceBack;
    engine::Ref<engine::SpriteRenderer> iceFront;
    std::vector<Attachment> attachments;
    float timer = 0;
    float timerMax = 0.25f;

    // The body's order for the object's height now.
    int BodyOrder() const;

protected:
    void Start() override;
    void Update() override;

private:
    void UpdateOrder();
};

}  // namespace Talgrove
