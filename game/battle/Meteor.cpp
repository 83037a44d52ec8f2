#include "game/battle/Meteor.h"

namespace Talgrove {

void Meteor::ClearMeteor() {
    if (auto* fx = fxTransform.get()) fx->SetParent(nullptr, true);
    world().Destroy(gameObject());
}

}  // namespace Talgrove
