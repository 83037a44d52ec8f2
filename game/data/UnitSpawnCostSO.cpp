/*
 * Looks up unit prices in two steps, first the epoch and then the unit type, through maps built
 * from the public lists on the first lookup.
 */
#include "game/data/UnitSpawnCostSO.h"

#include <stdexcept>
#include <string>

namespace Talgrove {

std::uint32_t UnitsSpawnCostEpoch::GetCostByType(UnitType type) const {
    if (_lookAt.empty()) {
        // Prices are copied into the map, so UnitCosts must be filled before the first lookup.
        for (const auto& row : UnitCosts)
            if (!_lookAt.emplace(row.Type, row.cost).second)
                throw std::invalid_argument("unit spawn costs of " + std::string(ToString(epoch)) +
                                            ": " + std::string(ToString(row.Type)) +
                                            " appears twice");
    }
    auto it = _lookAt.find(type);
    if (it == _lookAt.end())
        throw std::out_of_range("unit spawn costs of " + std::string(ToString(epoch)) +
                                ": no price for " + std::string(ToString(type)));
    return it->second;
}

std::uint32_t UnitSpawnCostSO::GetSpawnCost(Epoch epoch, UnitType type) const {
    if (_lookAt.empty()) {
        // The map holds the addresses of the list's elements, so the list must be complete before
        // the first lookup and must not grow after it.
        for (const auto& entry : UnitsSpawnCost)
            if (!_lookAt.emplace(entry.epoch, &entry).second)
                throw std::invalid_argument(
                    "unit spawn costs: " + std::string(ToString(entry.epoch)) + " appears twice");
    }
    auto it = _lookAt.find(epoch);
    if (it == _lookAt.end())
        throw std::out_of_range("unit spawn costs: no prices for " + std::string(ToString(epoch)));
    return it->second->GetCostByType(type);
}

}  // namespace Talgrove
