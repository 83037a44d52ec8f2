/*
 * Creates a world's context on the first request and numbers types from 0 up, as indices into the
 * context's vectors.
 */
#include "game/foundation/GameContext.h"

namespace Talgrove {

GameContext& GameContext::Of(const engine::World& world) {
    if (!world.context())
        const_cast<engine::World&>(world).setContext(std::make_unique<GameContext>());
    return static_cast<GameContext&>(*world.context());
}

std::size_t GameContext::NextId() {
    static std::size_t next = 0;
    return next++;
}

}  // namespace Talgrove
