/*
 * Keeps three saved counters, maps the level counter to an entry of the level data and runs the
 * scene reload after a battle. LevelComplete raises the counters and sets _levelUpdate; the
 * claimed-coins event then calls ReloadLevel, whose coroutine reads that flag to decide whether to
 * open the level map after loading. A defeat arrives through the state event and raises the
 * attempts.
 */
#include "game/flow/LevelManager.h"

#include "engine/Input.h"
#include "game/flow/Constants.h"
#include "game/flow/Fader.h"
#include "game/flow/GameManager.h"
#include "game/meta/ClaimCoins.h"
#include "game/presentation/LevelMapUI.h"
#include "game/services/CustomAnalytics.h"
#include "game/services/GameServices.h"

namespace Talgrove::Managers {

using HCTalgroveCore::SavableValue;

void LevelManager::Awake() {
    PersistentSingleton::Awake();
    using HCTalgroveCore::UsableCount;
    _level = std::make_unique<SavableValue<int>>(Constants::LEVEL, 0, UsableCount);
    _totalLevelsCompleted =
        std::make_unique<SavableValue<int>>(Constants::TOTAL_LEVEL, 0, UsableCount);
    _levelAttempts =
        std::make_unique<SavableValue<int>>(Constants::TOTAL_LEVEL_ATTEMPTS, 0, UsableCount);
}

void LevelManager::OnEnable() {
    _gameManagerOnOnAfterStateChanged = GameManager::OnAfterStateChanged(world()).Connect(
        this, &LevelManager::GameManagerOnOnAfterStateChanged);
    _reloadLevel = ClaimCoins::OnAllCoinsClaimed(world()).Connect(this, &LevelManager::ReloadLevel);
}

void LevelManager::OnDisable() {
    _gameManagerOnOnAfterStateChanged.Disconnect();
    _reloadLevel.Disconnect();
}

void LevelManager::Update() {
    if (DebugKeyDown(world(), engine::Key::C)) {
        LevelComplete();
        if (auto* manager = GameManager::Instance(world())) manager->ChangeState(GameState::Defeat);
    }
}

// With 10 levels and levelLoopStart 4, levels 0 to 9 play their own entry, level 10 plays 4 + 0 %
// 6 = 4, level 15 plays 9 and level 16 plays 4 again.
int LevelManager::LevelDataIndex(int level) const {
    int count = levels ? levels->GetLevelsAmount() : 0;
    // An empty list must leave here too: below, count - 1 would be an invalid upper bound for the
    // clamp.
    if (level < count || count == 0) return level;
    // Staying at or below count - 1 keeps the divisor in the next step at 1 or more; at that limit
    // the last level simply repeats.
    int loopStart = std::clamp(levelLoopStart, 0, count - 1);
    return loopStart + (level - count) % (count - loopStart);
}

void LevelManager::LevelComplete() {
    _level->SetValue(HCTalgroveCore::CountUp(_level->Value()));
    _totalLevelsCompleted->SetValue(HCTalgroveCore::CountUp(_totalLevelsCompleted->Value()));
    _levelUpdate = true;
    _levelAttempts->SetValue(0);
    if (auto* analytics = Ads::CustomAnalytics::Analytics(world())) analytics->LevelCompleted();
}

void LevelManager::ReloadLevel() {
    auto* manager = GameManager::Instance(world());
    if (!manager) return;
    GameState state = manager->State();
    if (state != GameState::Victory && state != GameState::Defeat && state != GameState::LevelMap)
        return;
    StartCoroutine(ReloadSequence());
}

// Runs across the scene load, which this object survives. The fader and the manager are looked up
// again after it, because the load replaces the scene's objects.
engine::Routine LevelManager::ReloadSequence() {
    constexpr float kFadeTime = 0.25f;
    co_await engine::WaitForSeconds(0.5);
    if (auto* fader = world().FindObjectOfType<Fader>()) co_await fader->FadeOut(kFadeTime);
    co_await engine::SceneManager::LoadSceneAsync(0);
    if (_levelUpdate)
        if (auto* manager = GameManager::Instance(world()))
            manager->ChangeState(GameState::LevelMap);
    if (auto* fader = world().FindObjectOfType<Fader>()) co_await fader->FadeIn(kFadeTime);
    if (!_levelUpdate) co_return;
    // The map shows the advance, then asks for the second reload itself.
    if (auto* map = world().FindObjectOfType<LevelMapUI>()) co_await map->AnimateConnection();
    // Cleared only after the animation, so LevelUpdate() stays true while the map plays it. The
    // next reload then finds false and skips the map.
    _levelUpdate = false;
}

// Defeats alone raise the attempts and LevelComplete clears them, so the value counts failures
// since the last completed level, not battles started.
void LevelManager::GameManagerOnOnAfterStateChanged(GameState state) {
    if (state != GameState::Defeat) return;
    _levelAttempts->SetValue(HCTalgroveCore::CountUp(_levelAttempts->Value()));
    if (auto* analytics = Ads::CustomAnalytics::Analytics(world())) analytics->LevelFailed();
}

}  // namespace Talgrove::Managers
