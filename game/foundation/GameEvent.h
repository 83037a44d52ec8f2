#pragma once
#include <vector>

namespace Talgrove::HCTalgroveCore {

class GameEventListener;

// A designer-wired event channel: a data asset that listeners join while enabled.
class GameEvent {
public:
    // Calls listeners from the last registered to the first, so a listener
    // may unregister itself while being called.
    void Raise();
    void RegisterListener(GameEventListener* listener);
    void UnregisterListener(GameEventListener* listener);

private:
    std::vector<GameEventListener*> eventListeners;
};

}  // namespace Talgrove::HCTalgroveCore
