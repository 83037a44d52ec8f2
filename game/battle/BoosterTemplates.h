#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/World.h"
#include "game/battle/Booster.h"
#include "game/data/Enums.h"

namespace Talgrove {

// How a booster button looks and whether a rewarded ad stands before it.
struct BoosterButtonLook {
    std::string icon;  // sprite id
    float size = 170;  // screen pixels, square
    float hideTime = 0.3f;
    bool rewardedAd = false;
    PlacementType placement = PlacementType::None;
    // Shown by the ad listener while no ad is ready.
    engine::Template<engine::Transform> adLoadingImage;
};

struct MeteorLook {
    std::vector<glm::vec2> path;  // world points; the first is where it appears
    float fallTime = 1.2f;
    float radius = 2;  // of the "Meteor" trigger
    std::string sprite = "meteor";
    std::string trailSprite = "smoke";
    float trailLinger = 0.6f;  // seconds the trail stays after the meteor
};

// The button of each kind: a root with the booster, an animator whose
// "Hide" trigger plays a clip ending in "DestroyGO", and a button child
// named "<kind>BoosterButton" that uses the booster (through an ad when
// the look asks for one).
engine::Template<Booster> MakeFrozeBoosterTemplate(const BoosterButtonLook& look,
                                                   float boosterTimer);
engine::Template<Booster> MakeMeteorBoosterTemplate(const BoosterButtonLook& look,
                                                    engine::Template<engine::Transform> meteor);
// Its amount shows in a text "amount" on the button.
engine::Template<Booster> MakeCurrencyBoosterTemplate(const BoosterButtonLook& look,
                                                      float multiplier);

// The meteor: a trigger tagged "Meteor" carried along the path by a clip
// that ends in "ClearMeteor", with a trail left behind.
engine::Template<engine::Transform> MakeMeteorTemplate(const MeteorLook& look);

}  // namespace Talgrove
