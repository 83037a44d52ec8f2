/*
 * StarsFor rates a victory, and Keep records it if it beats the level's stored count. Get and Keep
 * both go through Read, so they work on counts already limited to 0 to 3, and an unreadable entry
 * acts like an empty list.
 */
#include "game/meta/LevelStars.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"

namespace Talgrove {

int LevelStars::StarsFor(float healthLeft, float healthAtStart,
                         const std::array<float, 3>& shares) {
    // With shares of 0.2, 0.5 and 0.9, 60 health left of 100 gives 0.6 and two stars. A start of
    // zero counts as share 0 and avoids the division.
    float share = healthAtStart > 0 ? std::clamp(healthLeft / healthAtStart, 0.f, 1.f) : 0.f;
    int stars = 0;
    for (float needed : shares)
        if (share >= needed) ++stars;
    return std::max(stars, 1);
}

std::vector<int> LevelStars::Read(const engine::PreferenceStore& store) {
    if (!store.HasKey(kKey)) return {};
    try {
        auto json = nlohmann::json::parse(store.GetString(kKey));
        std::vector<int> stars;
        for (const auto& entry : json.get<std::vector<int>>())
            stars.push_back(std::clamp(entry, 0, 3));
        return stars;
    } catch (const std::exception&) {
        // A damaged entry loses the stars shown, never the game.
        engine::Debug::LogWarning(std::string("Saved value \"") + kKey +
                                  "\" is not a list of star counts; it is left out");
        return {};
    }
}

int LevelStars::Get(const engine::PreferenceStore& store, int level) {
    auto stars = Read(store);
    return level >= 0 && level < static_cast<int>(stars.size()) ? stars[level] : 0;
}

int LevelStars::Keep(engine::PreferenceStore& store, int level, int stars) {
    if (level < 0) return 0;
    auto all = Read(store);
    // Storing level 4 in a list of two grows it to five, with 0 for levels 2 and 3.
    if (static_cast<int>(all.size()) <= level) all.resize(level + 1, 0);
    if (stars <= all[level]) return all[level];
    all[level] = std::clamp(stars, 0, 3);
    store.SetString(kKey, nlohmann::json(all).dump());
    return all[level];
}

}  // namespace Talgrove
