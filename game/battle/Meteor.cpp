#include "game/battle/Meteor.h"

#include "game/foundation/GameContext.h"

namespace Talgrove {

void Meteor::ClearMeteor() {
    if (auto* fx = fxTransform.get()) fx->SetParent(nullptr, true);
    world().Destroy(gameObject());
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// Meteor's events, one set per world.
struct MeteorEvents {
    engine::Event<glm::vec3> OnMeteorImpact;
};
}  // namespace

engine::Event<glm::vec3>& Meteor::OnMeteorImpact(engine::World& world) {
    return GameContext::Of(world).Get<MeteorEvents>().OnMeteorImpact;
}

}  // namespace Talgrove
