#pragma once
#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/World.h"

namespace Talgrove {

namespace Units {
class Unit;
}

// A line of standing positions for player units, spread evenly between two
// markers and handed out from the middle outwards, alternating halves.
class Trench : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> startTrench;
    engine::Ref<engine::Transform> endTrench;
    engine::Template<engine::Transform> positionVisual;
    int unitCapacity = 2;
    // Offered positions in offer order, each with its occupant; a removed
    // occupant reads as none, which frees the place.
    std::vector<std::pair<glm::vec3, engine::Ref<Units::Unit>>> unitPositions;

    // Records the unit on the first free position and writes that position
    // into freePosition. With none free, freePosition is left as it was.
    void AssignUnitToPosition(Units::Unit& unit, glm::vec3& freePosition);
    bool HasFreePosition() const;
    std::vector<Units::Unit*> GetUnitsInTrenche() const;
    Units::Unit* GetRandomUnit() const;
    engine::Transform* GetEndPosition() const { return endTrench.get(); }

protected:
    void Start() override;

private:
    // None when every position is taken (a position may lie on the origin).
    std::optional<glm::vec3> GetFreePosition() const;
    void CalculateTrenchPoints();
    void SetDictionary(const std::vector<glm::vec3>& positions);
};

}  // namespace Talgrove
