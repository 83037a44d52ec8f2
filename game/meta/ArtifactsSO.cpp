/*
 * Finds artifact rows by type through an index built at the first lookup, and converts owned
 * records to and from JSON.
 */
#include "game/meta/ArtifactsSO.h"

#include <stdexcept>

#include "game/foundation/SavableValue.h"

namespace Talgrove {

// The index points into artifacts, so that vector must not change after the first lookup. It is
// built in a local map first: a type listed twice throws and leaves the index unset, so the next
// call checks again.
const ArtifactPercentage& ArtifactsSO::Row(ArtifactType type) const {
    if (!_lookAtTable) {
        std::map<ArtifactType, const ArtifactPercentage*> table;
        for (const ArtifactPercentage& row : artifacts)
            if (!table.emplace(row.Type, &row).second)
                throw std::logic_error("Artifact " + std::string(ToString(row.Type)) +
                                       " is listed twice");
        _lookAtTable = std::move(table);
    }
    auto found = _lookAtTable->find(type);
    if (found == _lookAtTable->end())
        throw std::out_of_range("type: no artifact row for " +
                                std::to_string(static_cast<int>(type)));
    return *found->second;
}

float ArtifactsSO::GetPercentByType(ArtifactType type, int level) const {
    // A level outside the list throws; a negative one becomes a huge index and throws as well.
    return Row(type).Percent.at(static_cast<std::size_t>(level));
}

nlohmann::ordered_json ArtifactInfo::ToJson() const {
    nlohmann::ordered_json json;
    // The type is stored as its number, so renumbering the enum would change what existing saves
    // mean.
    json["type"] = static_cast<int>(type);
    json["level"] = level;
    json["count"] = count;
    json["amountForUpgrade"] = amountForUpgrade;
    return json;
}

ArtifactInfo ArtifactInfo::FromJson(const nlohmann::json& json) {
    using HCTalgroveCore::RecordInt;
    // Only an object naming its type is a record; a number or an empty object is no artifact.
    ArtifactInfo info;
    // The cast accepts any number; UsableRecords later drops types that are not defined.
    info.type = static_cast<ArtifactType>(RecordInt(json, "type"));
    // Absent fields keep their default of 0.
    if (json.contains("level")) info.level = RecordInt(json, "level");
    if (json.contains("count")) info.count = RecordInt(json, "count");
    if (json.contains("amountForUpgrade"))
        info.amountForUpgrade = RecordInt(json, "amountForUpgrade");
    return info;
}

}  // namespace Talgrove
