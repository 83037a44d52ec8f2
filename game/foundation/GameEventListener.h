#pragma once
#include <functional>
#include <vector>

#include "engine/GameObject.h"

namespace Talgrove::HCTalgroveCore {

class GameEvent;

// Joins its GameEvent while enabled and answers a raise with its Response.
class GameEventListener : public engine::Behaviour {
public:
    GameEvent* Event = nullptr;  // a data asset; outlives the scene
    std::vector<std::function<void()>> Response;

    void OnEventRaised();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Talgrove::HCTalgroveCore
