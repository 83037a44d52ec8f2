#pragma once
#include <nlohmann/json.hpp>

#include "game/data/Enums.h"

namespace Talgrove {

// One tutorial step and whether the player has passed it, as stored.
struct TutorialPointInfo {
    Tutorials ID = Tutorials::StartTutorial_1;
    bool IsPassed = false;

    nlohmann::ordered_json ToJson() const;
    static TutorialPointInfo FromJson(const nlohmann::json& json);
    friend bool operator==(const TutorialPointInfo&, const TutorialPointInfo&) = default;
};

}  // namespace Talgrove
