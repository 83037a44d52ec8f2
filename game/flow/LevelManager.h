#pragma once
#include <memory>

#include "engine/Event.h"
#include "game/data/Enums.h"
#include "game/data/WavesSO.h"
#include "game/foundation/SavableValue.h"
#include "game/foundation/Singletons.h"

namespace Talgrove::Managers {

// Owns the player's level counters and the level data; survives reloads.
class LevelManager : public HCTalgroveCore::PersistentSingleton<LevelManager> {
public:
    // Designer data.
    std::shared_ptr<const WavesSO> levels;
    // The first level that is played again once the last one is done.
    int levelLoopStart = 0;

    int CurrentLevel() const { return _level->Value(); }
    int TotalLevels() const { return _totalLevelsCompleted->Value(); }
    int LevelAttempts() const { return _levelAttempts->Value(); }
    bool LevelUpdate() const { return _levelUpdate; }
    const WavesSO& GetLevels() const { return *levels; }

    // The entry of the level data that a level index plays: past the last
    // level the game loops from levelLoopStart, while the counters go on.
    int LevelDataIndex(int level) const;
    int CurrentLevelDataIndex() const { return LevelDataIndex(CurrentLevel()); }

    void LevelComplete();
    // Starts the reload sequence when the state is Victory, Defeat or LevelMap.
    void ReloadLevel();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void GameManagerOnOnAfterStateChanged(GameState state);
    engine::Routine ReloadSequence();

    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _level;
    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _totalLevelsCompleted;
    std::unique_ptr<HCTalgroveCore::SavableValue<int>> _levelAttempts;
    bool _levelUpdate = false;

private:
    // Subscriptions, each ended with this behaviour.
    engine::Connection _gameManagerOnOnAfterStateChanged;
    engine::Connection _reloadLevel;
};

}  // namespace Talgrove::Managers
