/*
 * Converts a tutorial step's record to and from a JSON object; a missing key leaves the struct's
 * default, while a value that cannot convert to the field's type throws.
 */
#include "game/presentation/TutorialPointInfo.h"

namespace Talgrove {

nlohmann::ordered_json TutorialPointInfo::ToJson() const {
    nlohmann::ordered_json json;
    json["ID"] = static_cast<int>(ID);
    json["IsPassed"] = IsPassed;
    return json;
}

TutorialPointInfo TutorialPointInfo::FromJson(const nlohmann::json& json) {
    TutorialPointInfo info;
    if (auto it = json.find("ID"); it != json.end())
        info.ID = static_cast<Tutorials>(it->get<int>());
    if (auto it = json.find("IsPassed"); it != json.end()) info.IsPassed = it->get<bool>();
    return info;
}

}  // namespace Talgrove
