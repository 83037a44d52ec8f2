#pragma once
#include <array>
#include <vector>

#include "engine/PreferenceStore.h"

namespace Talgrove {

// The stars of won levels: one to three from the base health left, kept per
// level (by its place in the level table) under one stored key; a level
// keeps its best result.
class LevelStars {
public:
    static constexpr const char* kKey = "levelStars";

    // shares: the share of the start's health a victory needs for one, two
    // and three stars; a victory always earns at least one.
    static int StarsFor(float healthLeft, float healthAtStart, const std::array<float, 3>& shares);

    // Every level's stars, 0 for a level never won; empty when none are stored.
    static std::vector<int> Read(const engine::PreferenceStore& store);
    static int Get(const engine::PreferenceStore& store, int level);
    // Stores the level's stars unless it already has as many; returns what it keeps.
    static int Keep(engine::PreferenceStore& store, int level, int stars);
};

}  // namespace Talgrove
