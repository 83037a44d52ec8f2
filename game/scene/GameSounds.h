#pragma once
#include <array>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Event.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/data/Enums.h"
#include "platform/Audio.h"

namespace Talgrove::Units {
class Unit;
}

namespace Talgrove {

// Puts the game's clips on its events through the sound manager: a tap on
// every button (a refusal on one that takes no tap now), the battle's
// moments, the meta's purchases and the result jingles; a music theme for
// the battle and one for the menus that fade into each other, lowered for
// a moment under a loud effect. Missing clips stay silent.
class GameSounds : public engine::Behaviour {
public:
    platform::AudioClipPtr tapClip;
    platform::AudioClipPtr refusedClip;
    // By the role of the type bought: Unit1, Unit2, Unit3.
    std::array<platform::AudioClipPtr, 3> spawnClips;
    platform::AudioClipPtr hitClip;   // a melee blow lands
    platform::AudioClipPtr shotClip;  // a projectile leaves
    platform::AudioClipPtr coinClip;  // an enemy falls and pays
    platform::AudioClipPtr upgradeClip;
    platform::AudioClipPtr unlockClip;
    platform::AudioClipPtr boosterClip;
    platform::AudioClipPtr meteorClip;
    platform::AudioClipPtr freezeClip;
    platform::AudioClipPtr bossClip;
    platform::AudioClipPtr evolutionClip;
    platform::AudioClipPtr chestClip;
    platform::AudioClipPtr victoryClip;
    platform::AudioClipPtr defeatClip;
    platform::AudioClipPtr battleMusicClip;
    platform::AudioClipPtr menuMusicClip;
    // Clips that lower the music while they sound.
    std::vector<platform::AudioClipPtr> loudClips;
    float soundVolume = 1;
    float musicVolume = 0.6f;
    float musicFadeSeconds = 1;  // a theme fades in or out over this
    float duckVolume = 0.4f;     // the music's share under a loud effect
    float duckSeconds = 1.5f;
    float duckFadeSeconds = 0.3f;
    // The same clip again sooner than this is not heard twice (a volley).
    float minGapSeconds = 0.06f;

    // Gives every button of the scene that has none yet its tap sound.
    void HookButtons();
    // The sound manager's code of the battle music, 0 while none plays.
    int MusicCode() const { return _battle.code; }
    int MenuMusicCode() const { return _menu.code; }
    // Plays a clip as an effect, at most once per gap; loud ones duck the music.
    void Play(const platform::AudioClipPtr& clip);

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // One theme: its code while it sounds and its fade, 0 to 1.
    struct Theme {
        int code = 0;
        float level = 0;
        float target = 0;
        float applied = 0;  // the volume last asked for
    };

    void GameManagerOnOnAfterStateChanged(Managers::GameState state);
    void UnitOnOnAnyUnitDead(Units::Unit* unit);
    void UnitOnOnAnyUnitAttack(Units::Unit* unit);
    void UnitSpawnerOnOnPlayerUnitTypeSpawned(UnitType type);
    void UnitUpgradeMenuOnOnLevelUpgraded(UnitType type, Upgrades upgrade, int level);
    void LockObjectOnOnUnitUnlock(UnitType type, bool isUnlocked);
    void StructureUpgradeHandlerOnOnStructureUpgraded(int level, StructureUpgrade structure);
    void StructureUpgradeHandlerOnOnStructureUnlocked(StructureUpgrade structure);
    void WaveControllerOnOnWaveHaveBooster(Boosters booster);
    void FrozeBoosterOnOnFrozeBoosterActivated(float seconds);
    void MeteorOnOnMeteorImpact(glm::vec3 where);
    void EnemyUnitSpawnerOnOnBossSpawned(Units::Unit* boss);
    void EpochControllerOnOnEpochChanged();
    void ChestOnOnChestOpened();
    void Refused();
    void Fade(Theme& theme, const platform::AudioClipPtr& clip, float step, float duck);
    void StopTheme(Theme& theme);

    // By address, with a reference that tells a reused address apart.
    std::map<const engine::Button*, engine::Ref<engine::Button>> _hooked;
    std::map<const platform::AudioClip*, double> _lastPlayed;
    Theme _battle;
    Theme _menu;
    float _duck = 1;
    double _duckUntil = -1;
    double _now = 0;
    // Start-up replays unlocks and levels through the same events: only
    // what happens after the first frame is heard.
    bool _listening = false;
    // Subscriptions, each ended with this behaviour.
    std::array<engine::Connection, 14> _connections;
};

}  // namespace Talgrove
