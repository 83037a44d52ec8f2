#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/Enums.h"

namespace Talgrove {

// One artifact type: its picture, its text and its bonus in per cent by level.
struct ArtifactPercentage {
    ArtifactType Type = ArtifactType::AttackDamage;
    std::string Icon;
    std::string Description;
    std::vector<float> Percent;
    // What an owned tile calls it; both of a pair share the description.
    std::string Name;
};

struct ArtifactsSO {
    std::vector<ArtifactPercentage> artifacts;
    // Draws needed at level i to reach level i + 1.
    std::vector<int> amountForUpgradeLevel;

    const std::string& GetIcon(ArtifactType type) const { return Row(type).Icon; }
    const std::string& GetDescription(ArtifactType type) const { return Row(type).Description; }
    const std::string& GetName(ArtifactType type) const { return Row(type).Name; }
    int GetMaxArtifactMaxLevel(ArtifactType type) const {
        return static_cast<int>(Row(type).Percent.size()) - 1;
    }
    float GetPercentByType(ArtifactType type, int level) const;
    bool HasRow(ArtifactType type) const {
        for (const ArtifactPercentage& row : artifacts)
            if (row.Type == type) return true;
        return false;
    }

private:
    const ArtifactPercentage& Row(ArtifactType type) const;
    mutable std::optional<std::map<ArtifactType, const ArtifactPercentage*>> _lookAtTable;
};

// One owned artifact type, as stored.
struct ArtifactInfo {
    ArtifactType type = ArtifactType::AttackDamage;
    int level = 0;
    int count = 0;
    int amountForUpgrade = 0;

    nlohmann::ordered_json ToJson() const;
    static ArtifactInfo FromJson(const nlohmann::json& json);
    friend bool operator==(const ArtifactInfo&, const ArtifactInfo&) = default;
};

}  // namespace Talgrove
