#pragma once
#include <vector>

#include "game/data/Enums.h"

namespace Talgrove {

struct WaveUnits {
    Epoch epoch = Epoch::Cave;
    UnitType type = UnitType::Unit1;
    std::int32_t count = 0;
};

struct Wave {
    Boosters boosterInWave = Boosters::None;
    std::vector<WaveUnits> waveUnits;
};

struct Level {
    std::vector<Wave> waves;
    // The designer's knobs on this level's enemies, over their epoch's figures.
    float enemyHealthScale = 1;
    float killCoinsScale = 1;
};

// One enemy to spawn.
struct UnitToSpawn {
    Epoch epoch;
    UnitType type;
};

// Every level of the game as a list of enemy waves. Indices address the
// lists directly; an index past the end is an out-of-range error.
class WavesSO {
public:
    WavesSO() = default;
    explicit WavesSO(std::vector<Level> levels) : _levels(std::move(levels)) {}

    int GetLevelsAmount() const { return static_cast<int>(_levels.size()); }
    int WavesCount(int level) const;
    Boosters GetBoosterOnWave(int level, int waveCount) const;
    std::vector<UnitToSpawn> GetUnits(int level, int waveCount) const;
    int ReturnWholeAmountOfUnitsInLevel(int level) const;
    const Level& GetLevel(int level) const { return LevelAt(level); }

    const std::vector<Level>& levels() const { return _levels; }

private:
    const Level& LevelAt(int level) const;
    const Wave& WaveAt(int level, int wave) const;
    std::vector<Level> _levels;
};

}  // namespace Talgrove
