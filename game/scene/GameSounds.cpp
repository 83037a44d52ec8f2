/*
 * Event handlers pick a clip and hand it to Play, which drops quick repeats and, for a loud clip,
 * pushes back the time until which music is lowered. Music works through targets instead: a state
 * change sets where each theme should head, and Update moves the levels there frame by frame
 * through Fade, which starts, adjusts and stops the themes. Result states and OnDisable skip the
 * fade and call StopTheme directly. Both paths share the clock _now, which advances only in
 * Update.
 */
#include "game/scene/GameSounds.h"

#include <algorithm>

#include "engine/Time.h"
#include "game/battle/EnemyUnitSpawner.h"
#include "game/battle/FrozeBooster.h"
#include "game/battle/Meteor.h"
#include "game/battle/StructureUpgradeHandler.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitSpawner.h"
#include "game/battle/WaveController.h"
#include "game/flow/GameManager.h"
#include "game/meta/Chest.h"
#include "game/meta/EpochController.h"
#include "game/meta/LockObject.h"
#include "game/meta/UnitUpgradeMenu.h"
#include "game/services/SoundManager.h"

namespace Talgrove {

using Managers::GameManager;
using Managers::GameState;
using Managers::SoundManager;

void GameSounds::OnEnable() {
    engine::World& w = world();
    // Each subscription has its own slot, 0 to 13, which fills the array; another event needs a
    // larger array in the header as well as a new index.
    _connections[0] = GameManager::OnAfterStateChanged(w).Connect(
        this, &GameSounds::GameManagerOnOnAfterStateChanged);
    _connections[1] = Units::Unit::OnAnyUnitDead(w).Connect(this, &GameSounds::UnitOnOnAnyUnitDead);
    _connections[2] =
        Units::Unit::OnAnyUnitAttack(w).Connect(this, &GameSounds::UnitOnOnAnyUnitAttack);
    _connections[3] = Spawners::UnitSpawner::OnPlayerUnitTypeSpawned(w).Connect(
        this, &GameSounds::UnitSpawnerOnOnPlayerUnitTypeSpawned);
    _connections[4] = UnitUpgradeMenu::OnLevelUpgraded(w).Connect(
        this, &GameSounds::UnitUpgradeMenuOnOnLevelUpgraded);
    _connections[5] =
        LockObject::OnUnitUnlock(w).Connect(this, &GameSounds::LockObjectOnOnUnitUnlock);
    _connections[6] = StructureUpgradeHandler::OnStructureUpgraded(w).Connect(
        this, &GameSounds::StructureUpgradeHandlerOnOnStructureUpgraded);
    _connections[7] = StructureUpgradeHandler::OnStructureUnlocked(w).Connect(
        this, &GameSounds::StructureUpgradeHandlerOnOnStructureUnlocked);
    _connections[8] = WaveController::OnWaveHaveBooster(w).Connect(
        this, &GameSounds::WaveControllerOnOnWaveHaveBooster);
    _connections[9] = FrozeBooster::OnFrozeBoosterActivated(w).Connect(
        this, &GameSounds::FrozeBoosterOnOnFrozeBoosterActivated);
    _connections[10] = Meteor::OnMeteorImpact(w).Connect(this, &GameSounds::MeteorOnOnMeteorImpact);
    _connections[11] = Spawners::EnemyUnitSpawner::OnBossSpawned(w).Connect(
        this, &GameSounds::EnemyUnitSpawnerOnOnBossSpawned);
    _connections[12] = EpochController::OnEpochChanged(w).Connect(
        this, &GameSounds::EpochControllerOnOnEpochChanged);
    _connections[13] = Chest::OnChestOpened(w).Connect(this, &GameSounds::ChestOnOnChestOpened);
}

void GameSounds::Start() {
    HookButtons();
}

void GameSounds::Update() {
    // Without this call both targets stay 0 until the next state change, and no music starts.
    if (!_listening) {
        _listening = true;
        // The first state was entered before this could listen.
        if (auto* manager = GameManager::Instance(world()))
            GameManagerOnOnAfterStateChanged(manager->State());
    }
    // Real time: a paused battle (time scale 0) still fades its music.
    float dt = engine::Time::unscaledDeltaTime();
    _now += dt;
    // The duck is one factor shared by both themes, so a loud effect in the middle of a cross-fade
    // lowers them alike.
    float duckTarget = _now < _duckUntil ? duckVolume : 1.f;
    // A step is a share of the whole range 0 to 1, not of the distance left: at the defaults the
    // drop from 1 to 0.4 takes 0.6 * 0.3 = 0.18 seconds. A fade time of 0 gives a step of 1, which
    // jumps at once.
    float duckStep = duckFadeSeconds > 0 ? dt / duckFadeSeconds : 1.f;
    // The clamps make the value land exactly on its target, which the volume comparison in Fade
    // relies on to settle.
    _duck = _duck < duckTarget ? std::min(duckTarget, _duck + duckStep)
                               : std::max(duckTarget, _duck - duckStep);
    float step = musicFadeSeconds > 0 ? dt / musicFadeSeconds : 1.f;
    Fade(_battle, battleMusicClip, step, _duck);
    Fade(_menu, menuMusicClip, step, _duck);
}

void GameSounds::Fade(Theme& theme, const platform::AudioClipPtr& clip, float step, float duck) {
    auto* manager = SoundManager::Instance(world());
    if (!manager || !clip) return;
    // Music starts silent and the lines below raise it, so a theme does not burst in at full
    // volume.
    if (theme.target > 0 && theme.code == 0) {
        theme.level = 0;
        theme.code = manager->PlayMusic(clip, 0);
    }
    // The code is still 0 when the theme is not wanted, or when PlayMusic returned 0; in that case
    // the next frame asks again.
    if (theme.code == 0) return;
    theme.level = theme.level < theme.target ? std::min(theme.target, theme.level + step)
                                             : std::max(theme.target, theme.level - step);
    // Both tests are needed: a theme that has just started is also at level 0, but its target is
    // above 0.
    if (theme.level <= 0 && theme.target <= 0) {
        StopTheme(theme);
        return;
    }
    // A settled theme asks nothing of the sound manager.
    float volume = musicVolume * theme.level * duck;
    if (volume != theme.applied) manager->SetRequestedVolume(theme.code, volume);
    theme.applied = volume;
}

// Resets the target along with the code and level, so Fade does not start the theme again until a
// state change asks for it.
void GameSounds::StopTheme(Theme& theme) {
    if (theme.code != 0)
        if (auto* manager = SoundManager::Instance(world())) manager->StopPlayingClip(theme.code);
    theme = Theme{};
}

void GameSounds::HookButtons() {
    engine::Ref<GameSounds> self(this);
    for (engine::Button* button : world().FindObjectsOfType<engine::Button>(true)) {
        // A button seen for the first time gets an empty reference, which differs from its
        // address, so it goes on to be hooked. Calling this again adds no second listener to a
        // known button.
        auto& known = _hooked[button];
        if (known == button) continue;
        known = engine::Ref<engine::Button>(button);
        // These listeners are not among _connections, so OnDisable does not end them; the
        // reference is tested at each tap in case this object has gone.
        button->onClick.AddListener([self] {
            if (self) self->Play(self->tapClip);
        });
        button->onRefused.AddListener([self] {
            if (self) self->Refused();
        });
    }
}

void GameSounds::Refused() {
    Play(refusedClip);
}

void GameSounds::GameManagerOnOnAfterStateChanged(GameState state) {
    // Buttons made since (the shop's packs) get their sound before they can be seen.
    HookButtons();
    switch (state) {
        case GameState::Game:
            _battle.target = 1;
            _menu.target = 0;
            break;
        case GameState::Victory:
        case GameState::Defeat:
            // The jingle stands alone; the menu theme comes back with the base view.
            StopTheme(_battle);
            StopTheme(_menu);
            Play(state == GameState::Victory ? victoryClip : defeatClip);
            break;
        // A state not named above, including one added later, brings the menu theme back.
        default:
            _battle.target = 0;
            _menu.target = 1;
            break;
    }
}

// A fallen unit of ours shares hitClip with melee blows, so the gap in Play counts the two
// together.
void GameSounds::UnitOnOnAnyUnitDead(Units::Unit* unit) {
    // A fallen enemy pays its coins; a fallen unit of ours only falls.
    Play(unit && !unit->isEnemy ? hitClip : coinClip);
}

void GameSounds::UnitOnOnAnyUnitAttack(Units::Unit* unit) {
    if (!unit) return;
    Play(unit->attackProjectile ? shotClip : hitClip);
}

void GameSounds::UnitSpawnerOnOnPlayerUnitTypeSpawned(UnitType type) {
    // The enum value is the index, so the order of spawnClips must follow UnitType; a type past
    // the third stays silent.
    auto index = static_cast<std::size_t>(type);
    if (index < spawnClips.size()) Play(spawnClips[index]);
}

void GameSounds::UnitUpgradeMenuOnOnLevelUpgraded(UnitType, Upgrades, int) {
    if (_listening) Play(upgradeClip);
}

void GameSounds::LockObjectOnOnUnitUnlock(UnitType, bool isUnlocked) {
    if (_listening && isUnlocked) Play(unlockClip);
}

void GameSounds::StructureUpgradeHandlerOnOnStructureUpgraded(int, StructureUpgrade) {
    if (_listening) Play(upgradeClip);
}

void GameSounds::StructureUpgradeHandlerOnOnStructureUnlocked(StructureUpgrade) {
    if (_listening) Play(unlockClip);
}

void GameSounds::WaveControllerOnOnWaveHaveBooster(Boosters booster) {
    if (booster != Boosters::None) Play(boosterClip);
}

void GameSounds::FrozeBoosterOnOnFrozeBoosterActivated(float) {
    Play(freezeClip);
}

void GameSounds::MeteorOnOnMeteorImpact(glm::vec3) {
    Play(meteorClip);
}

void GameSounds::EnemyUnitSpawnerOnOnBossSpawned(Units::Unit*) {
    Play(bossClip);
}

void GameSounds::EpochControllerOnOnEpochChanged() {
    if (_listening) Play(evolutionClip);
}

void GameSounds::ChestOnOnChestOpened() {
    Play(chestClip);
}

void GameSounds::Play(const platform::AudioClipPtr& clip) {
    auto* manager = SoundManager::Instance(world());
    if (!manager || !clip) return;
    // The far past time lets a clip's first play through; for a known clip try_emplace leaves the
    // stored time alone.
    double& last = _lastPlayed.try_emplace(clip.get(), -1e9).first->second;
    // A dropped play does not move the time: with a gap of 0.06, plays at 2.00, 2.04 and 2.07
    // sound the first and third. Calls between two updates see the same _now, so several deaths in
    // one frame give one sound.
    if (_now - last < minGapSeconds) return;
    last = _now;
    manager->PlaySound(clip, soundVolume);
    // The later end wins: loud clips at 10.0 and 11.0 keep the music low until 12.5.
    if (std::find(loudClips.begin(), loudClips.end(), clip) != loudClips.end())
        _duckUntil = std::max(_duckUntil, _now + duckSeconds);
}

// Disconnecting first keeps a late event from setting a target after the themes have stopped.
void GameSounds::OnDisable() {
    for (auto& connection : _connections) connection.Disconnect();
    StopTheme(_battle);
    StopTheme(_menu);
}

}  // namespace Talgrove
