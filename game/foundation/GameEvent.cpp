/*
 * Keeps a list of listener pointers without duplicates or ownership, and calls them on a raise.
 */
#include "game/foundation/GameEvent.h"

#include <algorithm>

#include "game/foundation/GameEventListener.h"

namespace Talgrove::HCTalgroveCore {

void GameEvent::Raise() {
    // The test comes before the decrement: three listeners are visited as 2, 1, 0, and an empty
    // list gives no pass.
    for (std::size_t i = eventListeners.size(); i-- > 0;) {
        // A response may remove several listeners; skip indices that fell off the end.
        if (i >= eventListeners.size()) continue;
        eventListeners[i]->OnEventRaised();
    }
}

void GameEvent::RegisterListener(GameEventListener* listener) {
    if (std::find(eventListeners.begin(), eventListeners.end(), listener) == eventListeners.end())
        eventListeners.push_back(listener);
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    auto it = std::find(eventListeners.begin(), eventListeners.end(), listener);
    if (it != eventListeners.end()) eventListeners.erase(it);
}

}  // namespace Talgrove::HCTalgroveCore
