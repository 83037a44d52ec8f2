#include "game/foundation/GameEventListener.h"

#include "game/foundation/GameEvent.h"

namespace Talgrove::HCTalgroveCore {

void GameEventListener::OnEnable() {
    if (Event) Event->RegisterListener(this);
}

void GameEventListener::OnDisable() {
    if (Event) Event->UnregisterListener(this);
}

void GameEventListener::OnEventRaised() {
    // A copy, so a response that rewires the list cannot invalidate the walk.
    auto responses = Response;
    for (const auto& response : responses)
        if (response) response();
}

}  // namespace Talgrove::HCTalgroveCore
