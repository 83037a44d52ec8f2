/*
 * Keeps one GameServices per world in its GameContext. Set replaces the whole struct, so a field
 * the caller leaves out returns to its default.
 */
#include "game/services/GameServices.h"

#include "game/foundation/GameContext.h"

namespace Talgrove {

GameServices& GameServices::Of(engine::World& world) {
    return GameContext::Of(world).Get<GameServices>();
}
void GameServices::Set(engine::World& world, const GameServices& services) {
    Of(world) = services;
}

bool DebugKeyDown(engine::World& world, engine::Key key) {
    return GameServices::Of(world).developerMode && engine::Input::GetKeyDown(key);
}

}  // namespace Talgrove
