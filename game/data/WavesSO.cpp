/*
 * Answers questions about levels and their waves, with each index passing through LevelAt or
 * WaveAt, which throw std::out_of_range on a bad one.
 */
#include "game/data/WavesSO.h"

#include <stdexcept>
#include <string>

namespace Talgrove {

const Level& WavesSO::LevelAt(int level) const {
    // The sign is tested too, as a negative index would become a huge one in the cast below.
    if (level < 0 || level >= GetLevelsAmount())
        throw std::out_of_range("level: index " + std::to_string(level) + " of " +
                                std::to_string(GetLevelsAmount()) + " levels");
    return _levels[static_cast<std::size_t>(level)];
}

const Wave& WavesSO::WaveAt(int level, int wave) const {
    const Level& entry = LevelAt(level);
    if (wave < 0 || wave >= static_cast<int>(entry.waves.size()))
        throw std::out_of_range("waveCount: index " + std::to_string(wave) + " of " +
                                std::to_string(entry.waves.size()) + " waves");
    return entry.waves[static_cast<std::size_t>(wave)];
}

int WavesSO::WavesCount(int level) const {
    return static_cast<int>(LevelAt(level).waves.size());
}

Boosters WavesSO::GetBoosterOnWave(int level, int waveCount) const {
    return WaveAt(level, waveCount).boosterInWave;
}

// Spells each group out as single units, in group order: counts of 2 and 1 give three entries, the
// first two alike. A count of 0 adds nothing.
std::vector<UnitToSpawn> WavesSO::GetUnits(int level, int waveCount) const {
    std::vector<UnitToSpawn> units;
    for (const WaveUnits& group : WaveAt(level, waveCount).waveUnits)
        for (int i = 0; i < group.count; ++i) units.push_back({group.epoch, group.type});
    return units;
}

// Adds up the group counts without building any unit list.
int WavesSO::ReturnWholeAmountOfUnitsInLevel(int level) const {
    int total = 0;
    for (const Wave& wave : LevelAt(level).waves)
        for (const WaveUnits& group : wave.waveUnits) total += group.count;
    return total;
}

}  // namespace Talgrove
