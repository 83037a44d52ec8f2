/*
 * Turns the line between two markers into a list of standing places and tracks who holds each.
 * Start builds the list, and its order decides which free place is given next. A place is held
 * from the moment it is assigned, while the unit is still on its way, and is free again once its
 * occupant's object is gone.
 */
#include "game/battle/Trench.h"

#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "game/battle/Unit.h"

namespace Talgrove {

void Trench::Start() {
    // The trench's own placeholder picture; the markers made next stay.
    if (auto* placeholder = GetComponentInChildren<engine::SpriteRenderer>())
        placeholder->setEnabled(false);
    unitPositions.clear();
    // A negative capacity must become 0 first: cast to size_t it would be a huge count and reserve
    // would throw.
    unitPositions.reserve(static_cast<std::size_t>(std::max(unitCapacity, 0)));
    CalculateTrenchPoints();
}

void Trench::CalculateTrenchPoints() {
    glm::vec3 s = startTrench->position();
    glm::vec3 e = endTrench->position();
    float length = glm::distance(s, e);
    // Markers that all but coincide give no usable direction, and dividing by a zero distance
    // would yield NaN. A zero direction puts every point on the start marker, where SetDictionary
    // folds them into one place.
    glm::vec3 direction = length <= 1e-5f ? glm::vec3(0) : (e - s) / length;
    // A single position sits on the start marker.
    float spacing = unitCapacity > 1 ? length / static_cast<float>(unitCapacity - 1) : 0.f;
    std::vector<glm::vec3> points;
    // Capacity 5 over a length of 8 gives spacing 2 and points at 0, 2, 4, 6 and 8.
    for (int i = 0; i < unitCapacity; ++i) {
        glm::vec3 point = s + direction * spacing * static_cast<float>(i);
        points.push_back(point);
        if (positionVisual)
            world().Instantiate(positionVisual, point, glm::quat(1, 0, 0, 0), &transform());
    }
    SetDictionary(points);
}

void Trench::SetDictionary(const std::vector<glm::vec3>& positions) {
    auto insert = [&](const glm::vec3& position) {
        // Coinciding points share one entry.
        for (const auto& entry : unitPositions)
            if (entry.first == position) return;
        unitPositions.emplace_back(position, nullptr);
    };
    std::size_t n = positions.size();
    // By index, 4 points are stored as 1, 2, 0, 3 and 5 points as 1, 2, 0, 3, 4.
    std::size_t h = n / 2;
    for (std::size_t k = 0; k < h; ++k) {
        insert(positions[h - 1 - k]);
        insert(positions[h + k]);
    }
    // With an odd count the pairs leave the end point over: it comes last.
    if (n % 2 == 1) insert(positions[n - 1]);
}

std::optional<glm::vec3> Trench::GetFreePosition() const {
    for (const auto& [position, occupant] : unitPositions)
        if (!occupant) return position;
    return std::nullopt;
}

void Trench::AssignUnitToPosition(Units::Unit& unit, glm::vec3& freePosition) {
    std::optional<glm::vec3> found = GetFreePosition();
    if (!found) {
        // The unit keeps the goal it had (its base's waypoint) rather than
        // walking off to the world's origin.
        engine::Debug::LogWarning("No free positions for unit");
        return;
    }
    // Exact comparison works here because found is a copy of a stored position and SetDictionary
    // keeps the entries distinct.
    for (auto& [position, occupant] : unitPositions)
        if (position == *found) {
            occupant = &unit;
            break;
        }
    freePosition = *found;
}

bool Trench::HasFreePosition() const {
    for (const auto& entry : unitPositions)
        if (!entry.second) return true;
    return false;
}

std::vector<Units::Unit*> Trench::GetUnitsInTrenche() const {
    std::vector<Units::Unit*> units;
    for (const auto& entry : unitPositions)
        if (auto* unit = entry.second.get()) units.push_back(unit);
    return units;
}

Units::Unit* Trench::GetRandomUnit() const {
    auto units = GetUnitsInTrenche();
    if (units.empty()) return nullptr;
    return units[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(units.size())))];
}

}  // namespace Talgrove
