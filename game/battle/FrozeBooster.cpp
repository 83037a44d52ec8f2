#include "game/battle/FrozeBooster.h"
#include "game/foundation/GameContext.h"

namespace Talgrove {

void FrozeBooster::UseBooster() {
    OnFrozeBoosterActivated(world()).Invoke(boosterTimer);
    Booster::UseBooster();
}

}  // namespace Talgrove

namespace Talgrove {
namespace {
// FrozeBooster's events, one set per world.
struct FrozeBoosterEvents {
    engine::Event<float> OnFrozeBoosterActivated;
};
}  // namespace

engine::Event<float>& FrozeBooster::OnFrozeBoosterActivated(engine::World& world) {
    return GameContext::Of(world).Get<FrozeBoosterEvents>().OnFrozeBoosterActivated;
}

}  // namespace Talgrove
